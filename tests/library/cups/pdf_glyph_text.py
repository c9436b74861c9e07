#!/usr/bin/env python3
"""Reads back the lines of a plain-text print job from `pdftotext -layout` output.

The text filter of the print system embeds its monospace TrueType font with the glyph numbers as
character codes and without a table back to the characters, so pdftotext gives each glyph as the
character of its glyph number. The font's own cmap turns them back. Glyph numbers that pdftotext
shows as blanks (those of the whitespace control codes) cannot be told from a blank; the expected
lines have such characters turned into blanks too, so every other character is compared exactly.

usage: pdf_glyph_text.py FONT.ttf PDFTOTEXT_OUTPUT EXPECTED_UTF8_LINES
"""
import struct
import sys

# Glyph numbers that pdftotext writes as a blank: tab, line feed, vertical tab, form feed,
# carriage return and blank.
BLANK_GLYPHS = {9, 10, 11, 12, 13, 32}


def unicode_to_glyph(font_path):
    data = open(font_path, "rb").read()
    num_tables = struct.unpack(">H", data[4:6])[0]
    cmap_offset = None
    for i in range(num_tables):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag == b"cmap":
            cmap_offset = offset
    count = struct.unpack(">H", data[cmap_offset + 2:cmap_offset + 4])[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack(
            ">HHI", data[cmap_offset + 4 + 8 * i:cmap_offset + 12 + 8 * i])
        table = cmap_offset + offset
        if platform == 3 and encoding == 1 and struct.unpack(">H", data[table:table + 2])[0] == 4:
            return format4(data, table)
    sys.exit("no Unicode cmap of format 4 in " + font_path)


def format4(data, table):
    seg_count = struct.unpack(">H", data[table + 6:table + 8])[0] // 2
    ends = table + 14
    starts = ends + 2 * seg_count + 2
    deltas = starts + 2 * seg_count
    range_offsets = deltas + 2 * seg_count
    mapping = {}
    for s in range(seg_count):
        end, start, delta, range_offset = (struct.unpack(">H", data[a + 2 * s:a + 2 * s + 2])[0]
                                           for a in (ends, starts, deltas, range_offsets))
        for code in range(start, min(end, 0xFFFE) + 1):
            if range_offset == 0:
                glyph = (code + delta) & 0xFFFF
            else:
                at = range_offsets + 2 * s + range_offset + 2 * (code - start)
                glyph = struct.unpack(">H", data[at:at + 2])[0]
                if glyph:
                    glyph = (glyph + delta) & 0xFFFF
            if glyph:
                mapping[chr(code)] = glyph
    return mapping


def main():
    font_path, printed_path, expected_path = sys.argv[1:4]
    to_glyph = unicode_to_glyph(font_path)
    to_char = {}
    for char, glyph in sorted(to_glyph.items(), reverse=True):
        to_char[glyph] = char  # the lowest code point of a glyph wins
    printed = open(printed_path, encoding="utf-8").read().rstrip("\f\n").split("\n")
    read_back = ["".join(c if c == " " else to_char.get(ord(c), "?") for c in line).rstrip()
                 for line in printed]
    expected = ["".join(" " if to_glyph.get(c) in BLANK_GLYPHS else c for c in line).rstrip()
                for line in open(expected_path, encoding="utf-8").read().split("\n")[:-1]]
    if read_back != expected:
        print("printed:  %r" % read_back)
        print("expected: %r" % expected)
        sys.exit(1)
    print("%d lines printed as expected" % len(expected))


main()
