#!/usr/bin/env python3
"""Writes CHANGELOG.md in the form Debian's tools read a changelog.

Usage: debian_changelog.py CHANGELOG.md MAINTAINER > changelog

Each "## [VERSION] - YYYY-MM-DD" section becomes one entry, newest first as in
CHANGELOG.md: its "### Heading" lines become "[ Heading ]", its bullets "*"
items rewrapped to fit 80 columns, its other paragraphs plain lines. The
entry is dated noon UTC of the section's date, so that the text depends on
CHANGELOG.md alone.
"""

import datetime
import re
import sys
import textwrap

SECTION = re.compile(r"^## \[(?P<version>[^\]]+)\] - (?P<date>\d{4}-\d{2}-\d{2})\s*$")
WIDTH = 79


def sections(markdown):
    """(version, date, body lines) of each release section, in file order."""
    found = []
    for line in markdown.splitlines():
        header = SECTION.match(line)
        if header:
            found.append((header["version"], header["date"], []))
        elif found:
            found[-1][2].append(line)
    return found


def paragraphs(lines):
    """The body as (kind, text) blocks: heading, bullet or text."""
    blocks = []
    for line in lines:
        stripped = line.strip()
        if not stripped:
            blocks.append(None)
        elif stripped.startswith("### "):
            blocks.append(("heading", stripped[4:]))
        elif stripped.startswith("- "):
            blocks.append(("bullet", stripped[2:]))
        elif blocks and blocks[-1] is not None and blocks[-1][0] != "heading":
            blocks[-1] = (blocks[-1][0], blocks[-1][1] + " " + stripped)
        else:
            blocks.append(("text", stripped))
    return [block for block in blocks if block is not None]


def plain(text):
    # Markdown's code spans and links read as their text.
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    return text.replace("`", "")


def entry(version, date, lines, maintainer):
    out = [f"morvela-copy ({version}) stable; urgency=medium", ""]
    for kind, text in paragraphs(lines):
        text = plain(text)
        if kind == "heading":
            if out[-1] != "":
                out.append("")
            out.append(f"  [ {text} ]")
        elif kind == "bullet":
            out.extend(textwrap.wrap(text, WIDTH, initial_indent="  * ", subsequent_indent="    ",
                                     break_on_hyphens=False, break_long_words=False))
        else:
            out.extend(textwrap.wrap(text, WIDTH, initial_indent="  ", subsequent_indent="  ",
                                     break_on_hyphens=False, break_long_words=False))
    noon = datetime.datetime.strptime(date, "%Y-%m-%d").replace(hour=12)
    stamp = noon.strftime("%a, %d %b %Y %H:%M:%S +0000")
    out += ["", f" -- {maintainer}  {stamp}", ""]
    return out


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 64
    with open(argv[1], encoding="utf-8") as f:
        found = sections(f.read())
    if not found:
        sys.stderr.write(f"debian_changelog.py: no release section in {argv[1]}\n")
        return 1
    lines = []
    for version, date, body in found:
        lines += entry(version, date, body, argv[2])
    sys.stdout.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
