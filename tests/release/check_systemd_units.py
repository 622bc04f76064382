#!/usr/bin/env python3
"""The service and timer the Linux guide shows, checked by systemd-analyze.

Takes each unit out of the guide (the indented lines after a
"# /etc/systemd/system/<name>" line), points ExecStart= at the program just
built (verify refuses a program that is not there) and runs
`systemd-analyze verify` on the pair. No running systemd is needed.

Usage: check_systemd_units.py SYSTEMD_ANALYZE PROGRAM GUIDE
"""
import os
import re
import subprocess
import sys
import tempfile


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


def main():
    analyze, program, guide = sys.argv[1:4]
    with open(guide, encoding="utf-8") as f:
        units = units_in(f.read())
    if sorted(units) != ["morvela-copy.service", "morvela-copy.timer"]:
        sys.exit(f"the guide should show morvela-copy.service and .timer, found {sorted(units)}")
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for unit, text in units.items():
            text = re.sub(r"^ExecStart=\S+", "ExecStart=" + os.path.abspath(program), text,
                          flags=re.M)
            path = os.path.join(folder, unit)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            paths.append(path)
        run = subprocess.run([analyze, "verify", "--man=no"] + paths, capture_output=True,
                             text=True, timeout=60)
    if run.returncode != 0 or run.stdout.strip() or run.stderr.strip():
        sys.exit(f"systemd-analyze verify: exit {run.returncode}\n{run.stdout}{run.stderr}")
    print("the guide's service and timer verify")


if __name__ == "__main__":
    main()
