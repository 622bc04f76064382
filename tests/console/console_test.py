#!/usr/bin/env python3
"""The console programs' command line, run as administrators run it: the
Linux program natively, the Windows console program under Wine, by the same
cases. Usage: console_test.py PROGRAM [WINE]

Each case lays out its own folders (a settings folder, a source folder with
files of three known ages, a target folder) under a base only this user
controls, since a job run with administrator rights (always so under Wine)
or as root refuses folders others could change.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = ""
WINE = ""
VERSION = os.environ.get("MORVELA_VERSION", "")
# Wine's messages about itself left out; its trace of the event log kept.
QUIET = "-all"
EVENTS = "-all,fixme+advapi,warn+eventlog,err+eventlog"

AGES = {"a.txt": (1000000000, "oldest"), "b.txt": (1100000000, "middle"),
        "c.txt": (1200000000, "newest")}


def private_base():
    base = os.environ.get("MORVELA_PRIVATE_BASE") or os.path.expanduser("~")
    return tempfile.mkdtemp(prefix="morvela-console-", dir=base)


class Scene:
    """work/ (the settings folder), in/ and out/ under one temporary folder,
    and the program copied into program/ beside them."""

    def __init__(self):
        self.root = private_base()
        for name in ("work", "in", "out", "program"):
            os.mkdir(os.path.join(self.root, name))
        self.program = os.path.join(self.root, "program", os.path.basename(PROGRAM))
        shutil.copy2(PROGRAM, self.program)

    def remove(self):
        shutil.rmtree(self.root)

    def at(self, *parts):
        return os.path.join(self.root, *parts)

    def shown(self, path):
        """A path as the program under test names it."""
        if not WINE:
            return path
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def put_sources(self, names=AGES):
        for name, (seconds, text) in names.items():
            path = self.at("in", name)
            with open(path, "w", encoding="ascii") as file:
                file.write(text)
            os.utime(path, (seconds, seconds))

    def put_file(self, relative, text, seconds):
        path = self.at(*relative.split("/"))
        with open(path, "w", encoding="ascii") as file:
            file.write(text)
        os.utime(path, (seconds, seconds))

    def put_config(self, overwrite="allways", items="<Item>1</Item><Item>2</Item>",
                   positions_element="Position", source=None, target=None):
        separator = "\\" if WINE else "/"
        source = self.shown(source or self.at("in")) + separator
        target = self.shown(target or self.at("out")) + separator
        text = ('<?xml version="1.0" encoding="UTF-8"?>\r\n<Config><Source><Folder>'
                f"{source}</Folder><Mask>*.txt</Mask></Source><Target><Folder>{target}"
                f"</Folder></Target><Options><Overwrite>{overwrite}</Overwrite>"
                f"<{positions_element}>{items}</{positions_element}></Options></Config>\r\n")
        with open(self.at("work", "Kelvra.Config"), "w", encoding="utf-8") as file:
            file.write(text)

    def targets(self):
        found = {}
        for name in sorted(os.listdir(self.at("out"))):
            with open(self.at("out", name), encoding="ascii", errors="replace") as file:
                found[name] = file.read()
        return found

    def run(self, *arguments, cwd=None, stdout=None, debug=QUIET):
        """(exit code, standard output, standard error) of one run."""
        command = ([WINE] if WINE else []) + [self.program, *arguments]
        environment = dict(os.environ, WINEDEBUG=debug)
        environment.pop("JOURNAL_STREAM", None)
        done = subprocess.run(command, cwd=cwd or self.at("work"), env=environment,
                              stdout=stdout or subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120, check=False)
        out = done.stdout.decode("utf-8", "surrogateescape") if done.stdout is not None else ""
        return done.returncode, out, done.stderr.decode("utf-8", "surrogateescape")


def program_lines(errors):
    """The program's own lines on standard error, Wine's left out."""
    return [line for line in errors.splitlines() if line.startswith("morvela-copy:")]


def events(errors):
    """(type, id, text) of every event the run wrote, from Wine's trace."""
    found = []
    pending = None
    for line in errors.splitlines():
        head = re.search(r":fixme:advapi:ReportEventW \([^,]*,0x([0-9a-f]+),[^,]*,0x([0-9a-f]+)",
                         line)
        if head:
            pending = ({2: "warning", 1: "error"}.get(int(head.group(1), 16), "?"),
                       int(head.group(2), 16))
            continue
        text = re.search(r':eventlog:ReportEventW L"(.*)"$', line)
        if pending and text:
            found.append((*pending, re.sub(r"\\(.)", r"\1", text.group(1))))
            pending = None
    return found


class ConsoleCase(unittest.TestCase):
    def setUp(self):
        self.scene = Scene()
        self.scene.put_sources()
        self.scene.put_config()
        self.scene.put_file("out/b.txt", "old b", 900000000)
        self.addCleanup(self.scene.remove)

    def assert_targets_unchanged(self):
        self.assertEqual(self.scene.targets(), {"b.txt": "old b"})


class AnswersTest(ConsoleCase):
    def test_help_in_every_spelling(self):
        for arguments in (["--help"], ["-h"], ["/?"], ["--he"], ["-nh"], ["-C", "x", "--help"]):
            with self.subTest(arguments=arguments):
                code, out, errors = self.scene.run(*arguments)
                self.assertTrue(out.startswith("Usage: morvela-copy [OPTION]...\n"), out)
                self.assertIn("--check", out)
                self.assertEqual(program_lines(errors), [])
                self.assertEqual(code, 0)
        self.assert_targets_unchanged()

    def test_version(self):
        code, out, _ = self.scene.run("--version")
        self.assertEqual(out, f"morvela-copy {VERSION}\n")
        self.assertEqual(code, 0)

    def test_a_full_disk_is_a_write_error(self):
        for arguments in (["--help"], ["--version"], ["--dry-run"], ["--check"],
                          ["--json", "-n"]):
            with self.subTest(arguments=arguments), open("/dev/full", "wb") as full:
                code, _, errors = self.scene.run(*arguments, stdout=full)
                self.assertEqual(len(program_lines(errors)), 1, errors)
                self.assertRegex(program_lines(errors)[0], r"^morvela-copy: write error: .+\.$")
                self.assertEqual(code, 1)
        self.assert_targets_unchanged()

    def test_usage_errors_are_prefixed_and_exit_64(self):
        for arguments, said in ((["--bogus"], 'unknown option "--bogus"'),
                                (["--ver"], 'option "--ver" is ambiguous'),
                                (["--json"], 'option "--json" goes with'),
                                (["-C"], 'option "-C" needs a folder'),
                                (["x"], 'unexpected argument "x"')):
            with self.subTest(arguments=arguments):
                code, out, errors = self.scene.run(*arguments)
                lines = program_lines(errors)
                self.assertEqual(len(lines), 1, errors)
                self.assertTrue(lines[0].startswith("morvela-copy: " + said), lines[0])
                self.assertTrue(lines[0].endswith("see morvela-copy --help)"), lines[0])
                self.assertEqual((code, out), (64, ""))
        self.assert_targets_unchanged()

    def test_slash_c_says_where_the_dialog_is(self):
        code, out, errors = self.scene.run("/c")
        expected = ("morvela-copy: The settings dialog is MorvelaCopy.exe's: run "
                    '"MorvelaCopy.exe /c" in the settings folder.' if WINE else
                    "morvela-copy: The settings dialog needs Windows.")
        self.assertEqual(program_lines(errors), [expected])
        self.assertEqual((code, out), (1, ""))


class DryRunTest(ConsoleCase):
    def test_getopt_spellings_give_the_dry_run(self):
        for arguments in (["-n"], ["--dry"], ["-nv"], ["-vn"], ["--dry-run", "--verbose"],
                          ["-n", "--"]):
            with self.subTest(arguments=arguments):
                code, out, errors = self.scene.run(*arguments)
                self.assertIn('position 1: b.txt: replace: "allways"\n', out)
                self.assertIn("position 2: c.txt: copy: no target\n", out)
                self.assertEqual(program_lines(errors), [])
                self.assertEqual(code, 0)
        self.assert_targets_unchanged()


class DirectoryTest(ConsoleCase):
    def test_the_folder_given_is_the_settings_folder(self):
        for arguments in (["-C", "work", "-v"], ["-vC", "work"],
                          ["--directory=" + self.scene.shown(self.scene.at("work")), "-v"],
                          ["-C", "out", "-C", "../work", "-v"]):
            with self.subTest(arguments=arguments):
                self.scene.put_file("out/b.txt", "old b", 900000000)
                code, out, errors = self.scene.run(*arguments, cwd=self.scene.root)
                self.assertTrue(out.startswith("listed: "), out)
                self.assertEqual(program_lines(errors), [])
                self.assertEqual(code, 0)
                self.assertEqual(self.scene.targets(), {"b.txt": "middle", "c.txt": "newest"})
                os.remove(self.scene.at("out", "c.txt"))

    def test_relative_folders_of_the_settings_are_the_given_folders(self):
        # A target folder named relative to the settings folder.
        os.mkdir(self.scene.at("work", "near"))
        separator = "\\" if WINE else "/"
        self.scene.put_config(target="near")
        with open(self.scene.at("work", "Kelvra.Config"), encoding="utf-8") as file:
            text = file.read()
        text = re.sub(r"<Target><Folder>[^<]*</Folder>",
                      f"<Target><Folder>near{separator}</Folder>", text)
        with open(self.scene.at("work", "Kelvra.Config"), "w", encoding="utf-8") as file:
            file.write(text)
        code, _, errors = self.scene.run("-C", "work", cwd=self.scene.root)
        self.assertEqual(program_lines(errors), [])
        self.assertEqual(code, 0)
        self.assertEqual(sorted(os.listdir(self.scene.at("work", "near"))), ["b.txt", "c.txt"])

    def test_a_folder_that_cannot_be_entered_is_an_error(self):
        code, out, errors = self.scene.run("-C", "nowhere", "-n", cwd=self.scene.root)
        lines = program_lines(errors)
        self.assertEqual(len(lines), 1, errors)
        self.assertTrue(lines[0].startswith('morvela-copy: cannot change to the folder "nowhere": '),
                        lines[0])
        self.assertEqual((code, out), (1, ""))


class CheckTest(ConsoleCase):
    def check(self, *more):
        code, out, errors = self.scene.run("--check", *more)
        self.assert_targets_unchanged()
        return code, out, program_lines(errors)

    def test_settings_that_work_pass(self):
        code, out, lines = self.check()
        self.assertEqual(lines, [])
        self.assertRegex(out, r'^check: "[^"]*Kelvra\.Config": nothing wrong\n$')
        self.assertEqual(code, 0)

    def test_a_position_beyond_the_listing_and_an_empty_listing_are_notes(self):
        for items, sources, note in (
                ("<Item>1</Item><Item>7</Item>", True, "note: position 7: beyond the listing of "
                                                       "3 files\n"),
                ("<Item>1</Item>", False, '": no file matches\n')):
            with self.subTest(items=items):
                if not sources:
                    for name in AGES:
                        os.remove(self.scene.at("in", name))
                self.scene.put_config(items=items)
                code, out, lines = self.check()
                self.assertEqual(lines, [])
                self.assertIn(note, out)
                self.assertTrue(out.endswith(": nothing wrong\n"), out)
                self.assertEqual(code, 0)

    def test_settings_that_do_nothing_fail(self):
        # The two slips: <Positions> for <Position>, "always" for "allways".
        self.scene.put_config(overwrite="always", positions_element="Positions")
        code, out, lines = self.check()
        self.assertEqual(len(lines), 2, lines)
        self.assertTrue(all(line.startswith("morvela-copy: warning: ") for line in lines), lines)
        self.assertIn('"always"', lines[0] + lines[1])
        self.assertIn("Positions", lines[0] + lines[1])
        self.assertTrue(out.endswith(": 2 things wrong\n"), out)
        self.assertEqual(code, 1)

    def test_folders_a_run_could_not_use_fail(self):
        for name, change, said in (
                ("missing target", lambda: self.scene.put_config(target=self.scene.at("gone")),
                 "morvela-copy: the target folder "),
                ("missing source", lambda: self.scene.put_config(source=self.scene.at("gone")),
                 "morvela-copy: cannot read the source folder "),
                ("no settings", lambda: os.remove(self.scene.at("work", "Kelvra.Config")),
                 "morvela-copy: Range check error.")):
            with self.subTest(name=name):
                self.scene.put_config()
                change()
                code, out, lines = self.check()
                self.assertTrue(lines and lines[0].startswith(said), lines)
                self.assertRegex(out, r": [0-9]+ things? wrong\n$")
                self.assertEqual(code, 1)


class JsonTest(ConsoleCase):
    def document(self, *arguments):
        code, out, errors = self.scene.run("--json", *arguments)
        self.assertTrue(out.isascii(), out)
        self.assertEqual(out.count("\n"), 1, out)
        document = json.loads(out)
        self.assertEqual(document["exitCode"], code)
        return document, program_lines(errors)

    def test_the_dry_runs_record(self):
        document, lines = self.document("-n")
        self.assertEqual(lines, [])
        self.assertEqual(document["mode"], "dry-run")
        self.assertEqual(document["version"], VERSION)
        self.assertTrue(document["settingsFile"].endswith("Kelvra.Config"))
        self.assertEqual(document["settings"]["overwrite"], "allways")
        self.assertEqual(document["settings"]["positions"], [1, 2])
        self.assertEqual(document["listing"]["matched"], 3)
        self.assertEqual([f["name"] for f in document["listing"]["files"]],
                         ["a.txt", "b.txt", "c.txt"])
        self.assertEqual([(s["position"], s["name"], s["decision"], s["result"])
                          for s in document["steps"]],
                         [(1, "b.txt", "replace-always", "not-done"),
                          (2, "c.txt", "copy-no-target", "not-done")])
        self.assert_targets_unchanged()

    def test_the_verbose_runs_record(self):
        os.mkdir(self.scene.at("out", "c.txt"))
        document, lines = self.document("-v")
        self.assertEqual(len(lines), 1, lines)
        # A folder under a target's name is seen before any copy is tried.
        self.assertEqual([(s["name"], s["decision"], s["result"]) for s in document["steps"]],
                         [("b.txt", "replace-always", "made"),
                          ("c.txt", "cannot-copy", "not-done")])
        self.assertNotEqual(document["steps"][1]["detail"], "")
        self.assertEqual(document["problems"], [line[len("morvela-copy: "):] for line in lines])
        self.assertEqual(document["exitCode"], 2)

    def test_the_checks_record_of_the_slips(self):
        self.scene.put_config(overwrite="always", positions_element="Positions")
        document, lines = self.document("--check")
        self.assertEqual(len(document["warnings"]), 2)
        self.assertEqual(len(lines), 2)
        self.assertEqual(document["settings"]["positions"], [])
        self.assertEqual(document["exitCode"], 1)

    def test_an_error_shown_is_in_the_record(self):
        os.remove(self.scene.at("work", "Kelvra.Config"))
        document, _ = self.document("--check")
        self.assertFalse(document["settingsFound"])
        self.assertEqual(document["errors"], ["Range check error."])
        self.assertEqual(document["exitCode"], 1)

    def test_names_come_back_as_they_are(self):
        # No backslash: no path of either system can name it as one name.
        names = {"\u00e9t\u00e9 \u65e5\u672c \U0001F600 'q'.txt": (1300000000, "x")}
        if not WINE:
            names = {**names, 'tab\there "q".txt': (1300000001, "y")}
        self.scene.put_sources(names)
        self.scene.put_config(items="<Item>3</Item><Item>4</Item>")
        document, _ = self.document("-n")
        self.assertEqual([s["name"] for s in document["steps"]][:len(names)], list(names))

    # Linux only (main leaves it out under Wine): Windows names are UTF-16.
    def test_a_name_that_is_no_text_comes_back_as_its_bytes(self):
        name = b"caf\xe9 \xed\xa0\x80.txt"
        path = os.path.join(os.fsencode(self.scene.at("in")), name)
        with open(path, "wb") as file:
            file.write(b"z")
        os.utime(path, (1300000000, 1300000000))
        self.scene.put_config(items="<Item>3</Item>")
        document, _ = self.document("-n")
        shown = document["steps"][0]["name"]
        self.assertEqual(shown.encode("utf-8", "surrogateescape"), name)


class RunReportTest(ConsoleCase):
    def test_a_missing_target_folder_is_said_once_before_the_failed_copies(self):
        self.scene.put_config(target=self.scene.at("gone"))
        code, out, errors = self.scene.run(debug=EVENTS)
        lines = program_lines(errors)
        self.assertEqual(len(lines), 3, errors)
        self.assertTrue(lines[0].startswith('morvela-copy: the target folder "'), lines[0])
        self.assertIn("gone", lines[0])
        self.assertTrue(all(line.startswith("morvela-copy: cannot copy ") for line in lines[1:]))
        self.assertEqual((code, out), (2, ""))
        if WINE:
            # The same warnings the desktop program writes, as copy warnings.
            self.assertEqual([(kind, number) for kind, number, _ in events(errors)],
                             [("warning", 2)] * 3)
            self.assertTrue(events(errors)[0][2].startswith('The target folder "'))

    def test_a_missing_settings_file_is_named_with_its_folder(self):
        os.remove(self.scene.at("work", "Kelvra.Config"))
        code, _, errors = self.scene.run(debug=EVENTS)
        lines = program_lines(errors)
        self.assertEqual(lines[0], "morvela-copy: Range check error.")
        self.assertRegex(lines[1], r'^morvela-copy: no settings file "Kelvra\.Config" in "'
                                   r'[^"]*work[/\\]"')
        self.assertEqual(code, 1)
        if WINE:
            self.assertEqual([(kind, number) for kind, number, _ in events(errors)],
                             [("warning", 3)])
            self.assertTrue(events(errors)[0][2].startswith('No settings file "Kelvra.Config"'))

    def test_a_check_and_a_dry_run_write_no_events(self):
        self.scene.put_config(overwrite="always", target=self.scene.at("gone"))
        for arguments in (["--check"], ["-n"]):
            with self.subTest(arguments=arguments):
                _, _, errors = self.scene.run(*arguments, debug=EVENTS)
                self.assertNotEqual(program_lines(errors), [])
                self.assertEqual(events(errors), [])


def main():
    global PROGRAM, WINE
    if len(sys.argv) not in (2, 3) or not VERSION:
        print(__doc__ + "\nMORVELA_VERSION must name the project's version.", file=sys.stderr)
        return 2
    PROGRAM = os.path.abspath(sys.argv[1])
    WINE = sys.argv[2] if len(sys.argv) == 3 else ""
    if WINE and not (os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX")):
        print("DISPLAY and WINEPREFIX must be set: source scripts/wine-env and call "
              "wine_env_start first", file=sys.stderr)
        return 1
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__])
    if WINE:
        linux_only = "test_a_name_that_is_no_text_comes_back_as_its_bytes"
        suite = unittest.TestSuite(test for group in suite for test in group
                                   if test.id().split(".")[-1] != linux_only)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
