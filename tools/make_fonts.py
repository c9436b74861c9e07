#!/usr/bin/env python3
# Generates the platform's glyph tables (8x8, 8x14, 8x16 in code page 437 order) and the font file
# lernox.fnt from the public-domain VGA console fonts of Debian's console-setup package.
"""Usage: tools/make_fonts.py [--fonts DIR] [--out REPO_ROOT]

Reads Uni2-VGA8, Uni2-VGA14 and Uni2-VGA16 (PSF1 or PSF2, gzip-compressed, with a Unicode table),
picks for every code page 437 byte the glyph of its Unicode character and writes
src/platform/display/font_8x8.inc, font_8x14.inc, font_8x16.inc and assets/lernox.fnt. Run it once; the
outputs are committed.
"""

import argparse
import gzip
import os
import struct
import sys

# The IBM graphic characters that code page 437 shows for the control bytes 01h..1Fh and 7Fh.
IBM_GRAPHICS = {
    0x01: 0x263A, 0x02: 0x263B, 0x03: 0x2665, 0x04: 0x2666, 0x05: 0x2663, 0x06: 0x2660,
    0x07: 0x2022, 0x08: 0x25D8, 0x09: 0x25CB, 0x0A: 0x25D9, 0x0B: 0x2642, 0x0C: 0x2640,
    0x0D: 0x266A, 0x0E: 0x266B, 0x0F: 0x263C, 0x10: 0x25BA, 0x11: 0x25C4, 0x12: 0x2195,
    0x13: 0x203C, 0x14: 0x00B6, 0x15: 0x00A7, 0x16: 0x25AC, 0x17: 0x21A8, 0x18: 0x2191,
    0x19: 0x2193, 0x1A: 0x2192, 0x1B: 0x2190, 0x1C: 0x221F, 0x1D: 0x2194, 0x1E: 0x25B2,
    0x1F: 0x25BC, 0x7F: 0x2302,
}

# Characters a console font may lack, with the nearest shapes to try in their place.
NEAREST = {
    0x25BA: [0x25B6, 0x25B8],  # black right-pointing pointer
    0x25C4: [0x25C0, 0x25C2],  # black left-pointing pointer
    0x25AC: [0x2582, 0x2584],  # black rectangle
    0x2302: [0x25B3],          # house
    0x00A0: [0x0020],          # no-break space
    0x2219: [0x00B7, 0x2022],  # bullet operator
    0x03B5: [0x2208],          # epsilon
    0x00DF: [0x03B2],          # sharp s
}


def cp437_unicode(code):
    """The Unicode character that code page 437 byte `code` shows on screen."""
    if code in IBM_GRAPHICS:
        return IBM_GRAPHICS[code]
    if code == 0:
        return 0
    return ord(bytes([code]).decode("cp437"))


def read_psf(path):
    """Returns (height, glyphs, unicode->glyph index) of a PSF1 or PSF2 font."""
    with gzip.open(path, "rb") as f:
        data = f.read()
    mapping = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        glyph_bytes = height
        start = 4
        glyphs = [data[start + i * glyph_bytes:start + (i + 1) * glyph_bytes] for i in range(count)]
        pos = start + count * glyph_bytes
        if mode & 0x02:
            index = 0
            in_sequence = False
            while index < count and pos + 1 < len(data):
                (value,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if value == 0xFFFF:
                    index += 1
                    in_sequence = False
                elif value == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    mapping.setdefault(value, index)
        return height, glyphs, mapping
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, header_size, flags, count, glyph_bytes, height, width = struct.unpack_from("<7I", data, 4)
        if width != 8:
            sys.exit(f"{path}: glyphs are {width} pixels wide, not 8")
        glyphs = [data[header_size + i * glyph_bytes:header_size + (i + 1) * glyph_bytes]
                  for i in range(count)]
        pos = header_size + count * glyph_bytes
        if flags & 0x01:
            index = 0
            while index < count and pos < len(data):
                end = data.index(b"\xff", pos)
                entry = data[pos:end]
                pos = end + 1
                text = entry.split(b"\xfe")[0].decode("utf-8")
                for ch in text:
                    mapping.setdefault(ord(ch), index)
                index += 1
        return height, glyphs, mapping
    sys.exit(f"{path}: not a PSF font")


def pointer_cell(height, direction):
    """A solid triangle: the console fonts show U+25BA, U+25C4, U+25B2 and U+25BC as arrows."""
    rows = [0] * height
    if direction in ("right", "left"):
        count = 7 if height == 8 else 11
        top = {8: 0, 14: 1, 16: 2}[height]
        centre = (count - 1) / 2
        for i in range(count):
            width = int(round(1 + 6 * (1 - abs(i - centre) / centre)))
            if direction == "right":
                rows[top + i] = (0xFF << (8 - width)) & 0xFF
            else:
                rows[top + i] = ((1 << width) - 1) << 1
    else:
        widths = [0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE] if height == 8 else \
                 [0x10, 0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0xFE]
        top = 1 if height == 8 else 3
        if direction == "down":
            widths = widths[::-1]
        for i, bits in enumerate(widths):
            rows[top + i] = bits
    return bytes(rows)


POINTERS = {0x25BA: "right", 0x25C4: "left", 0x25B2: "up", 0x25BC: "down"}

# 8x8 cells for characters the 8-line console font lacks, and for the Greek letters of code page
# 437, which that font holds in scrambled shapes (its alpha is a sharp s, its pi a triple bar).
CELLS_8X8 = {
    0x03B1: [0x00, 0x00, 0x76, 0xCC, 0xCC, 0xCC, 0x76, 0x00],  # alpha
    0x0393: [0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00],  # Gamma
    0x03C0: [0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00],  # pi
    0x03A3: [0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00],  # Sigma
    0x03C3: [0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00],  # sigma
    0x03C4: [0x00, 0x00, 0xFE, 0x30, 0x30, 0x30, 0x1C, 0x00],  # tau
    0x03A6: [0x38, 0x10, 0x7C, 0xD6, 0xD6, 0x7C, 0x10, 0x38],  # Phi
    0x0398: [0x7C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x7C, 0x00],  # Theta
    0x03A9: [0x7C, 0xC6, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00],  # Omega
    0x03B4: [0x3C, 0x60, 0x30, 0x7C, 0xC6, 0xC6, 0x7C, 0x00],  # delta
    0x03C6: [0x00, 0x06, 0x7C, 0xDE, 0xF6, 0x7C, 0xC0, 0x00],  # phi
    0x03B5: [0x00, 0x00, 0x3C, 0x60, 0x78, 0x60, 0x3C, 0x00],  # epsilon
    0x20A7: [0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7],  # peseta sign
    0x2310: [0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00, 0x00],  # reversed not sign
    0x221E: [0x00, 0x00, 0x6C, 0x92, 0x92, 0x6C, 0x00, 0x00],  # infinity
    0x2229: [0x00, 0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00],  # intersection
    0x2261: [0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00],  # identical to
}

# Block elements: (first row, last row as a share of the cell, bits of each row).
BLOCKS = {0x2580: (0.0, 0.5, 0xFF), 0x2584: (0.5, 1.0, 0xFF), 0x258C: (0.0, 1.0, 0xF0),
          0x2590: (0.0, 1.0, 0x0F), 0x2588: (0.0, 1.0, 0xFF)}


def lookup(font, u):
    """The glyph for u or its nearest shape; an empty glyph for a visible character counts as
    missing (the 14-line font has an empty pilcrow)."""
    _, glyphs, mapping = font
    for c in [u] + NEAREST.get(u, []):
        if c in mapping and (any(glyphs[mapping[c]]) or c in (0x20, 0xA0)):
            return glyphs[mapping[c]], c
    return None, None


def resize(glyph, height):
    """The glyph of a 14- or 16-line cell in the other height; the VGA fonts share rows 0..13."""
    if height == 16:
        return bytes(glyph) + bytes(2)
    if any(glyph[14:]):
        return bytes(glyph[1:15])
    return bytes(glyph[:14])


def build_table(fonts, height):
    """The 256 glyphs of code page 437 for one cell height, with a note for each substitute."""
    table, notes = [], []
    other = {8: None, 14: 16, 16: 14}[height]
    for code in range(256):
        u = cp437_unicode(code)
        glyph, how = None, None
        if code == 0:
            glyph = bytes(height)
        elif u in POINTERS:
            glyph, how = pointer_cell(height, POINTERS[u]), "drawn"
        elif height == 8 and u in CELLS_8X8:
            glyph, how = bytes(CELLS_8X8[u]), "drawn"
        else:
            glyph, found = lookup(fonts[height], u)
            if glyph is not None and found != u:
                how = f"as U+{found:04X}"
            if glyph is None and u in BLOCKS:
                first, last, bits = BLOCKS[u]
                glyph = bytes(bits if first * height <= r < last * height else 0
                              for r in range(height))
                how = "drawn"
            if glyph is None and u == 0x2593:
                light, _ = lookup(fonts[height], 0x2591)
                glyph, how = bytes(~b & 0xFF for b in light), "inverse of U+2591"
            if glyph is None and other is not None:
                source, found = lookup(fonts[other], u)
                if source is not None:
                    glyph, how = resize(source, height), f"from the {other}-line font"
        if glyph is None:
            sys.exit(f"no {height}-line glyph for code {code} (U+{u:04X})")
        if how:
            notes.append(f"8x{height}: code {code} U+{u:04X} {how}")
        table.append(bytes(glyph[:height]))
    return table, notes


def write_inc(path, height, table, source_name):
    lines = [f"// {height}-line glyphs in code page 437 order, generated by tools/make_fonts.py from",
             f"// {source_name} of console-setup (public domain). Do not edit.\n"]
    for code, glyph in enumerate(table):
        row = ", ".join(f"0x{b:02X}" for b in glyph)
        lines.append(f"{row},  // {code:3d}")
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fonts", default="/usr/share/consolefonts")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    fonts = {}
    for height in (8, 14, 16):
        font = read_psf(os.path.join(args.fonts, f"Uni2-VGA{height}.psf.gz"))
        if font[0] != height:
            sys.exit(f"Uni2-VGA{height}: {font[0]} lines, expected {height}")
        fonts[height] = font
    for height in (8, 14, 16):
        table, notes = build_table(fonts, height)
        for note in notes:
            print(note, file=sys.stderr)
        write_inc(os.path.join(args.out, "src", "platform", "display", f"font_8x{height}.inc"), height, table,
                  f"Uni2-VGA{height}")
        if height == 16:
            data = b"".join(table)
            # Header: FDh, a segment and an offset word (the loader skips them), the data length.
            header = struct.pack("<BHHH", 0xFD, 0x0000, 0x0000, len(data))
            os.makedirs(os.path.join(args.out, "assets"), exist_ok=True)
            with open(os.path.join(args.out, "assets", "lernox.fnt"), "wb") as f:
                f.write(header + data)


if __name__ == "__main__":
    main()
