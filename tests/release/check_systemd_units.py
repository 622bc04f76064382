#!/usr/bin/env python3
"""The systemd units the Linux guide shows and the package installs, checked
by systemd-analyze.

Takes each file out of the guide (the indented lines after a
"# /etc/systemd/system/<name>" line): the service and timer written by hand
for the tarball, and the drop-in that sets the user of one instance of the
packaged template units. Then runs `systemd-analyze verify` on the pair, and
on that instance of the template service and timer found in UNIT_FOLDER
(the source's packaging/systemd, or a package's /usr/lib/systemd/system),
with the drop-in beside it. ExecStart= is pointed at the program just built
(verify refuses a program that is not there). A template is verified through
an instance: verify passes over a bare template without reading it. No
running systemd is needed.

Usage: check_systemd_units.py SYSTEMD_ANALYZE PROGRAM GUIDE UNIT_FOLDER
"""
import os
import re
import subprocess
import sys
import tempfile

HAND_WRITTEN = ["morvela-copy.service", "morvela-copy.timer"]
TEMPLATES = ["morvela-copy@.service", "morvela-copy@.timer"]
DROP_IN = re.compile(r"^morvela-copy@([^/]+)\.service\.d/[^/]+\.conf$")


def units_in(guide_text):
    units = {}
    name = None
    for line in guide_text.splitlines():
        header = re.match(r"^  # /etc/systemd/system/(\S+)$", line)
        if header:
            name = header.group(1)
            units[name] = []
        elif name and (line.startswith("  ") or line == ""):
            units[name].append(line[2:])
        else:
            name = None
    return {unit: "\n".join(lines).strip() + "\n" for unit, lines in units.items()}


def write(folder, name, text, program):
    text = re.sub(r"^ExecStart=\S+", "ExecStart=" + os.path.abspath(program), text, flags=re.M)
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def verify(analyze, paths):
    run = subprocess.run([analyze, "verify", "--man=no"] + paths, capture_output=True, text=True,
                         timeout=60)
    if run.returncode != 0 or run.stdout.strip() or run.stderr.strip():
        sys.exit(f"systemd-analyze verify {' '.join(map(os.path.basename, paths))}: "
                 f"exit {run.returncode}\n{run.stdout}{run.stderr}")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    analyze, program, guide, unit_folder = sys.argv[1:5]
    with open(guide, encoding="utf-8") as f:
        units = units_in(f.read())
    drop_ins = [name for name in units if DROP_IN.match(name)]
    if sorted(set(units) - set(drop_ins)) != HAND_WRITTEN or len(drop_ins) != 1:
        sys.exit(f"the guide should show {' and '.join(HAND_WRITTEN)} and one drop-in of the"
                 f" template service, found {sorted(units)}")
    instance = DROP_IN.match(drop_ins[0]).group(1)

    with tempfile.TemporaryDirectory() as folder:
        verify(analyze, [write(folder, name, units[name], program) for name in HAND_WRITTEN])
        write(folder, drop_ins[0], units[drop_ins[0]], program)
        instances = []
        for template in TEMPLATES:
            with open(os.path.join(unit_folder, template), encoding="utf-8") as f:
                write(folder, template, f.read(), program)
            instances.append(os.path.join(folder, template.replace("@", "@" + instance)))
            os.symlink(template, instances[-1])
        verify(analyze, instances)
    print(f"the guide's service and timer verify, and so does the instance {instance} of"
          f" {' and '.join(TEMPLATES)} with the guide's drop-in")


if __name__ == "__main__":
    main()
