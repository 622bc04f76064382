#!/usr/bin/env python3
"""Builds a Windows .ico from the text pixel maps in MorvelaCopy.icon.txt.

Usage: make_icon.py SOURCE.icon.txt OUTPUT.ico

Every image becomes a 32-bit entry with an alpha channel and the matching AND
mask, which every Windows from XP on draws with clean edges.
"""

import struct
import sys


class IconSourceError(Exception):
    pass


def parse_colour(words, line_no):
    if len(words) >= 3 and words[2] == "transparent":
        return (0, 0, 0, 0)
    try:
        red, green, blue = (int(w) for w in words[2:5])
    except ValueError:
        raise IconSourceError(f"line {line_no}: a colour needs RED GREEN BLUE")
    if not all(0 <= c <= 255 for c in (red, green, blue)):
        raise IconSourceError(f"line {line_no}: colour values run from 0 to 255")
    return (red, green, blue, 255)


def parse_source(text):
    """Returns the images as (size, rows of RGBA tuples), smallest first."""
    legend, images = {}, []
    size, rows = 0, []
    for line_no, line in enumerate(text.splitlines(), 1):
        if size:
            if len(line) != size:
                raise IconSourceError(f"line {line_no}: a row of the {size} image holds {size} pixels")
            unknown = set(line) - legend.keys()
            if unknown:
                raise IconSourceError(f"line {line_no}: no colour for {''.join(sorted(unknown))!r}")
            rows.append([legend[s] for s in line])
            if len(rows) == size:
                images.append((size, rows))
                size, rows = 0, []
            continue
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "colour" and len(words) >= 3 and len(words[1]) == 1:
            legend[words[1]] = parse_colour(words, line_no)
        elif words[0] == "image" and len(words) == 2 and words[1].isdigit():
            size = int(words[1])
            if not 1 <= size <= 255:
                raise IconSourceError(f"line {line_no}: sizes run from 1 to 255")
        else:
            raise IconSourceError(f"line {line_no}: expected 'colour' or 'image', got {line!r}")
    if size:
        raise IconSourceError(f"the {size} image ends after {len(rows)} rows")
    if not images:
        raise IconSourceError("no image")
    return sorted(images, key=lambda image: image[0])


def icon_image(size, rows):
    """One entry's data: header, colour pixels, then the AND mask, bottom row first."""
    mask_stride = (size + 31) // 32 * 4
    colour, mask = bytearray(), bytearray()
    for row in reversed(rows):
        for red, green, blue, alpha in row:
            colour += bytes((blue, green, red, alpha))
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def ico_file(images):
    entries = [icon_image(size, rows) for size, rows in images]
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(directory) + 16 * len(entries)
    for (size, _), data in zip(images, entries):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b"".join(entries)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(argv[1], encoding="ascii") as source:
            images = parse_source(source.read())
    except (IconSourceError, UnicodeDecodeError) as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    with open(argv[2], "wb") as output:
        output.write(ico_file(images))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
