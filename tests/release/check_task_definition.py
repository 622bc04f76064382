#!/usr/bin/env python3
"""The task definition MorvelaCopy-task.xml as the packages ship it, checked as
far as Task Scheduler's rules can be without Windows: UTF-16 little-endian
with a byte order mark and Windows line ends (schtasks /create /xml reads
that), well-formed, in the task namespace, with the elements the job needs:
a daily calendar trigger, SYSTEM as the principal (a named account is given
when it is imported), no logon type that needs a desktop, one Exec action
running the installed program with the settings folder as its working
directory and no arguments (/c would open the settings window).

Usage: check_task_definition.py FILE [PROGRAM_FOLDER]
  PROGRAM_FOLDER  where the definition's package installs the program,
                  "C:\Program Files\Morvela Copy" unless given
Prints one line per check; exits 1 when one fails.
"""
import sys
import xml.etree.ElementTree as tree

NS = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
PROGRAM_FOLDER = r"C:\Program Files\Morvela Copy"
# The settings folder the installer makes and the guide uses.
SETTINGS_FOLDER = r"C:\ProgramData\MorvelaCopy\Scans"


def text(root, path):
    found = root.findall(path, NS)
    return [element.text for element in found]


def checks(data, program):
    yield "UTF-16 little-endian with a byte order mark", data.startswith(b"\xff\xfe")
    source = data[2:].decode("utf-16-le")
    yield "Windows line ends only", "\n" not in source.replace("\r\n", "")
    yield "declares encoding UTF-16", source.startswith('<?xml version="1.0" encoding="UTF-16"?>')
    root = tree.fromstring(data)  # a parse error ends the check with its place
    yield "the root is Task in the task namespace, version 1.2", (
        root.tag == "{%s}Task" % NS["t"] and root.get("version") == "1.2")
    yield "one daily calendar trigger", (
        text(root, "t:Triggers/t:CalendarTrigger/t:ScheduleByDay/t:DaysInterval") == ["1"]
        and len(root.findall("t:Triggers/*", NS)) == 1
        and len(text(root, "t:Triggers/t:CalendarTrigger/t:StartBoundary")) == 1)
    yield "runs as SYSTEM", text(root, "t:Principals/t:Principal/t:UserId") == ["S-1-5-18"]
    yield "no interactive logon (runs whether anyone is logged on or not)", (
        text(root, "t:Principals/t:Principal/t:LogonType") in ([], ["Password"], ["S4U"],
                                                              ["ServiceAccount"]))
    yield "the action runs the installed program", (
        text(root, "t:Actions/t:Exec/t:Command") == [program]
        and len(root.findall("t:Actions/*", NS)) == 1)
    yield "without arguments", root.find("t:Actions/t:Exec/t:Arguments", NS) is None
    yield "in the settings folder", (
        text(root, "t:Actions/t:Exec/t:WorkingDirectory") == [SETTINGS_FOLDER])
    principal = root.find("t:Principals/t:Principal", NS).get("id")
    yield "the action's context is that principal", root.find("t:Actions", NS).get("Context") == principal
    yield "no second run while one runs", (
        text(root, "t:Settings/t:MultipleInstancesPolicy") == ["IgnoreNew"])


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    program = (sys.argv[2] if len(sys.argv) == 3 else PROGRAM_FOLDER) + "\\MorvelaCopy.exe"
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    failed = 0
    for name, ok in checks(data, program):
        print(("ok   " if ok else "FAIL ") + name)
        failed += not ok
        if not ok and name.startswith("UTF-16"):
            break
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
