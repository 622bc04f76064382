#!/usr/bin/env python3
"""The icon generator: what it writes is an .ico Windows reads, and a source
with a mistake in it stops the build with the line at fault."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import make_icon  # noqa: E402

LEGEND = "colour . transparent\ncolour r 255 0 0 red\ncolour b 0 0 255\n"


class GeneratedIcon(unittest.TestCase):
    def setUp(self):
        source = LEGEND + "image 2\nr.\nbr\nimage 1\nb\n"
        self.ico = make_icon.ico_file(make_icon.parse_source(source))

    def entry(self, index):
        return struct.unpack_from("<BBBBHHII", self.ico, 6 + 16 * index)

    def test_directory_lists_every_size_smallest_first(self):
        self.assertEqual(struct.unpack_from("<HHH", self.ico, 0), (0, 1, 2))
        self.assertEqual([self.entry(i)[:2] for i in range(2)], [(1, 1), (2, 2)])
        for i in range(2):
            _, _, _, _, planes, bits, size, offset = self.entry(i)
            self.assertEqual((planes, bits), (1, 32))
            self.assertLessEqual(offset + size, len(self.ico))

    def test_pixels_bottom_row_first_with_alpha_and_mask(self):
        _, _, _, _, _, _, size, offset = self.entry(1)
        header = struct.unpack_from("<IiiHH", self.ico, offset)
        self.assertEqual(header, (40, 2, 4, 1, 32))
        pixels = self.ico[offset + 40 : offset + 40 + 16]
        # Bottom row "br", then the top row "r." whose second pixel is see-through.
        self.assertEqual(pixels, bytes([255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0]))
        mask = self.ico[offset + 56 : offset + size]
        self.assertEqual(mask, bytes([0, 0, 0, 0, 0x40, 0, 0, 0]))


class RejectedSource(unittest.TestCase):
    CASES = {
        "short row": (LEGEND + "image 2\nrr\nr\n", "line 6: a row of the 2 image holds 2 pixels"),
        "long row": (LEGEND + "image 2\nrrr\n", "line 5: a row of the 2 image holds 2 pixels"),
        "unknown colour": (LEGEND + "image 1\nx\n", "line 5: no colour for 'x'"),
        "missing rows": (LEGEND + "image 2\nrr\n", "the 2 image ends after 1 rows"),
        "colour out of range": ("colour r 256 0 0\nimage 1\nr\n", "line 1: colour values run from 0 to 255"),
        "colour not a number": ("colour r red\nimage 1\nr\n", "line 1: a colour needs RED GREEN BLUE"),
        "no image": (LEGEND, "no image"),
        "stray text": (LEGEND + "imagine 2\n", "line 4: expected 'colour' or 'image'"),
        "size zero": (LEGEND + "image 0\n", "line 4: sizes run from 1 to 255"),
    }

    def test_each_mistake_names_itself(self):
        for name, (source, message) in self.CASES.items():
            with self.subTest(name):
                with self.assertRaises(make_icon.IconSourceError) as caught:
                    make_icon.parse_source(source)
                self.assertIn(message, str(caught.exception))


class ProgramIconSource(unittest.TestCase):
    def test_holds_16_32_and_48_pixels(self):
        path = os.path.join(os.path.dirname(__file__), "..", "MorvelaCopy.icon.txt")
        with open(path, encoding="ascii") as source:
            images = make_icon.parse_source(source.read())
        self.assertEqual([size for size, _ in images], [16, 32, 48])


if __name__ == "__main__":
    unittest.main()
