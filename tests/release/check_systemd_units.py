#!/usr/bin/env python3
"""The systemd units the Linux guide shows and the package installs, checked
by systemd-analyze verify.

Takes each file out of the guide (the indented lines after a
"# /etc/systemd/system/<name>" line): the service and timer written by hand
for the tarball, the drop-ins of one instance of the packaged template
units (the user it runs as, the folders it may write, another schedule),
and the notifier a failed run starts (a template of its own, and the
drop-in of every instance that names it with OnFailure=).
Then verifies the pair, and that instance of the template service and timer
with the drop-ins beside them. A template is verified through an instance:
verify passes over a bare template without reading it.

  check_systemd_units.py SYSTEMD_ANALYZE PROGRAM GUIDE UNIT_FOLDER
      In a scratch folder, no running systemd and no root needed: the
      templates come from UNIT_FOLDER (the source's packaging/systemd), and
      ExecStart= is pointed at PROGRAM (verify refuses a program that is not
      there).
  check_systemd_units.py --root ROOT SYSTEMD_ANALYZE GUIDE
      In a system root where the package is installed and the tarball's
      program is in /usr/local/bin: the units as they stand, paths and all,
      written into ROOT/etc/systemd/system and verified with --root=ROOT,
      then removed again.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HAND_WRITTEN = ["morvela-copy.service", "morvela-copy.timer"]
TEMPLATES = ["morvela-copy@.service", "morvela-copy@.timer"]
NOTIFIER = "morvela-copy-failed@.service"
DROP_IN = re.compile(r"^morvela-copy@([^/]+)\.(service|timer)\.d/[^/]+\.conf$")
EVERY_INSTANCE_DROP_IN = re.compile(r"^morvela-copy@\.service\.d/[^/]+\.conf$")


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


def write(folder, name, text, program=None):
    if program:
        text = re.sub(r"^ExecStart=\S+", "ExecStart=" + os.path.abspath(program), text, flags=re.M)
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def verify(analyze, units, root=None):
    command = [analyze, "verify", "--man=no"] + ([f"--root={root}"] if root else []) + units
    run = subprocess.run(command, capture_output=True, text=True, timeout=60)
    if run.returncode != 0 or run.stdout.strip() or run.stderr.strip():
        sys.exit(f"systemd-analyze verify {' '.join(map(os.path.basename, units))}: "
                 f"exit {run.returncode}\n{run.stdout}{run.stderr}")


def guide_units(guide):
    with open(guide, encoding="utf-8") as f:
        units = units_in(f.read())
    drop_ins = sorted(name for name in units if DROP_IN.match(name))
    instances = {DROP_IN.match(name).group(1) for name in drop_ins}
    kinds = {DROP_IN.match(name).group(2) for name in drop_ins}
    every_instance = sorted(name for name in units if EVERY_INSTANCE_DROP_IN.match(name))
    if sorted(set(units) - set(drop_ins) - set(every_instance)) != sorted(HAND_WRITTEN + [NOTIFIER]) \
            or len(instances) != 1 or kinds != {"service", "timer"} or len(every_instance) != 1:
        sys.exit(f"the guide should show {' and '.join(HAND_WRITTEN)}, drop-ins of one instance"
                 f" of the template service and timer, {NOTIFIER} and the drop-in of every"
                 f" instance that names it, found {sorted(units)}")
    return units, drop_ins + every_instance + [NOTIFIER], instances.pop()


def in_scratch_folder(analyze, program, guide, unit_folder):
    units, drop_ins, instance = guide_units(guide)
    with tempfile.TemporaryDirectory() as folder:
        verify(analyze, [write(folder, name, units[name], program) for name in HAND_WRITTEN])
        for name in drop_ins:
            write(folder, name, units[name])
        instances = []
        for template in TEMPLATES:
            with open(os.path.join(unit_folder, template), encoding="utf-8") as f:
                write(folder, template, f.read(), program)
            instances.append(os.path.join(folder, template.replace("@", "@" + instance)))
            os.symlink(template, instances[-1])
        instances.append(os.path.join(folder, NOTIFIER.replace("@", "@" + instance)))
        os.symlink(NOTIFIER, instances[-1])
        verify(analyze, instances)
    return instance, drop_ins


def in_root(analyze, root, guide):
    units, drop_ins, instance = guide_units(guide)
    folder = os.path.join(root, "etc/systemd/system")
    written = [write(folder, name, units[name]) for name in HAND_WRITTEN + drop_ins]
    try:
        verify(analyze, HAND_WRITTEN, root)
        verify(analyze, [template.replace("@", "@" + instance) for template in TEMPLATES]
               + [NOTIFIER.replace("@", "@" + instance)], root)
    finally:
        for path in written:
            os.remove(path)
        for name in drop_ins:
            if os.path.dirname(name):
                shutil.rmtree(os.path.join(folder, os.path.dirname(name)), ignore_errors=True)
    return instance, drop_ins


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--root":
        instance, drop_ins = in_root(sys.argv[3], sys.argv[2], sys.argv[4])
    elif len(sys.argv) == 5:
        instance, drop_ins = in_scratch_folder(*sys.argv[1:5])
    else:
        sys.exit(__doc__)
    print(f"the guide's service and timer verify, and so does the instance {instance} of"
          f" {' and '.join(TEMPLATES)} with the guide's drop-ins {', '.join(drop_ins)}")


if __name__ == "__main__":
    main()
