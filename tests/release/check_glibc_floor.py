#!/usr/bin/env python3
"""Checks that the Linux program runs on every system whose C library is at
least the documented floor: no symbol it imports carries a newer GLIBC_
version, and it needs no shared library that an older or smaller system may
lack (the C++ runtime is linked in; only the C library, its loader and
libgcc_s.so.1, which every distribution has, are loaded).

Usage: check_glibc_floor.py OBJDUMP PROGRAM GUIDE
  GUIDE  docs/linux-guide.txt, whose "glibc X.Y or later" is the floor, so
         that the guide cannot promise what the program does not keep
Exits 0 when both hold, 1 when one fails, objdump cannot read PROGRAM or the
guide names no floor.
"""

import re
import subprocess
import sys

ALLOWED_LIBRARIES = {"libc.so.6", "ld-linux-x86-64.so.2", "libgcc_s.so.1", "libm.so.6"}


def version_key(text):
    return tuple(int(part) for part in text.split("."))


def objdump(tool, option, program):
    done = subprocess.run([tool, option, program], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{tool} {option} {program} failed: {done.stderr.strip()}")
    return done.stdout


def too_new_symbols(dynamic_symbols, floor):
    """(version, symbol) of every import above floor, newest first."""
    found = re.findall(r"\(GLIBC_([0-9.]+)\)\s+(\S+)", dynamic_symbols)
    above = {(version, symbol) for version, symbol in found
             if version_key(version) > version_key(floor)}
    return sorted(above, key=lambda pair: version_key(pair[0]), reverse=True)


def unexpected_libraries(headers):
    needed = re.findall(r"^\s*NEEDED\s+(\S+)", headers, re.MULTILINE)
    if not needed:
        sys.exit("no NEEDED entry read: not a dynamically linked program?")
    return sorted(set(needed) - ALLOWED_LIBRARIES)


def documented_floor(guide):
    with open(guide, encoding="utf-8") as text:
        found = re.search(r"glibc ([0-9]+\.[0-9]+) or\s+later", text.read())
    if not found:
        sys.exit(f"{guide} names no floor (\"glibc X.Y or later\")")
    return found.group(1)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tool, program, guide = sys.argv[1:]
    floor = documented_floor(guide)
    failures = [f"needs GLIBC_{version} ({symbol}), newer than the floor {floor}"
                for version, symbol in too_new_symbols(objdump(tool, "-T", program), floor)]
    failures += [f"needs the shared library {library}"
                 for library in unexpected_libraries(objdump(tool, "-p", program))]
    for failure in failures:
        print(f"{program}: {failure}")
    if failures:
        return 1
    print(f"{program}: glibc {floor} or later, libraries {sorted(ALLOWED_LIBRARIES)} at most")
    return 0


if __name__ == "__main__":
    sys.exit(main())
