#!/usr/bin/env python3
"""Writes the C++ source of the display fonts: 256 glyphs for each cell
height, in the order of the PC character set.

The glyphs come from the VGA console fonts (PSF version 1 or 2 with a Unicode
table). Each character code is looked up by its Unicode code point, taken
from the character-set table in the C++ header, first in the preferred font
and then in the others, so a glyph one font lacks comes from the next.
Runs on the build machine, also when the program is cross-built.
"""

import argparse
import gzip
import re
import struct
import sys
from pathlib import Path

CELL_HEIGHTS = (8, 14, 16)
# Preferred first; the rest fill in glyphs the ones before them lack.
FONT_FAMILIES = ("Uni2", "Uni1", "FullGreek", "FullCyrSlav", "Lat15", "Lat2", "Lat7", "Lat38",
                 "Greek", "CyrSlav", "CyrKoi", "Hebrew", "Arabic")
# The console fonts show the four solid triangles of codes 16, 17, 30 and 31
# as arrows, so those are drawn here.
TRIANGLES = {0x25BA: "right", 0x25C4: "left", 0x25B2: "up", 0x25BC: "down"}


def read_character_set(header_path):
    text = Path(header_path).read_text(encoding="utf-8")
    start = text.index("kCp437ToUnicode = {")
    body = text[start:text.index("};", start)]
    body = re.sub(r"//[^\n]*", "", body)
    points = [int(value, 16) for value in re.findall(r"0x[0-9A-Fa-f]+", body)]
    if len(points) != 256:
        sys.exit(f"{header_path}: expected 256 code points, found {len(points)}")
    return points


def read_psf(path):
    """Returns (height, glyphs, {code point: glyph index})."""
    data = gzip.open(path).read() if str(path).endswith(".gz") else Path(path).read_bytes()
    mapping = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        glyph_size, offset = height, 4
        glyphs = [data[offset + i * glyph_size:offset + (i + 1) * glyph_size] for i in range(count)]
        if mode & 0x02:
            position = offset + count * glyph_size
            for index in range(count):
                in_sequence = False
                while True:
                    (value,) = struct.unpack_from("<H", data, position)
                    position += 2
                    if value == 0xFFFF:
                        break
                    if value == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        mapping.setdefault(value, index)
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, header_size, flags, count, glyph_size, height, width = struct.unpack_from("<7I", data, 4)
        if width != 8:
            sys.exit(f"{path}: glyphs are {width} pixels wide, not 8")
        glyphs = [data[header_size + i * glyph_size:header_size + (i + 1) * glyph_size]
                  for i in range(count)]
        if flags & 0x01:
            table = data[header_size + count * glyph_size:]
            for index, entry in enumerate(table.split(b"\xff")[:count]):
                single = entry.split(b"\xfe")[0].decode("utf-8", errors="replace")
                for character in single:
                    mapping.setdefault(ord(character), index)
    else:
        sys.exit(f"{path}: not a PSF font")
    return height, glyphs, mapping


BLANKS = (0x0020, 0x00A0)


def find_glyph(fonts, point):
    for glyphs, mapping in fonts:
        if point in mapping:
            glyph = glyphs[mapping[point]]
            # Some fonts hold an empty glyph for a sign they lack (the 14-row
            # Uni2 font's pilcrow); the next font may have it.
            if any(glyph) or point in BLANKS:
                return glyph
    return None


def triangle(height, direction):
    """A solid triangle 7 pixels across at its base, its tip toward direction."""
    steps = 1 if height == 8 else 2  # rows (or columns) per step of width
    widths = [w for w in (1, 3, 5, 7) for _ in range(steps)]
    if direction in ("up", "down"):
        rows = [((0xFE >> (3 - w // 2)) & (0xFE << (3 - w // 2))) & 0xFF for w in widths]
        if direction == "down":
            rows.reverse()
    else:
        # Pointing sideways the triangle is 7 rows high and 4 steps wide.
        half = 3
        rows = []
        for row in range(2 * half + 1):
            width = (4 - abs(row - half)) * steps
            rows.append((0xFF << (8 - width)) & 0xFF)
        if direction == "left":
            rows = [int(f"{bits:08b}"[::-1], 2) for bits in rows]
    top = (height - len(rows) + 1) // 2
    glyph = [0] * height
    glyph[top:top + len(rows)] = rows
    return bytes(glyph)


def shorten(glyph, height):
    """A glyph of 8 or 14 rows from a 16-row one: the 14-row cell drops the
    blank top and bottom rows, the 8-row cell merges each pair of rows."""
    if height == 14:
        return glyph[1:15]
    return bytes(glyph[row] | glyph[row + 1] for row in range(0, 16, 2))


def load_fonts(fonts_dir, height):
    fonts = []
    for family in FONT_FAMILIES:
        path = Path(fonts_dir) / f"{family}-VGA{height}.psf.gz"
        if path.exists():
            font_height, glyphs, mapping = read_psf(path)
            if font_height != height:
                sys.exit(f"{path}: glyphs are {font_height} rows high, not {height}")
            fonts.append((glyphs, mapping))
    if not fonts:
        sys.exit(f"no VGA console font of height {height} in {fonts_dir}")
    return fonts


def build_glyphs(fonts_dir, height, character_set):
    fonts = load_fonts(fonts_dir, height)
    # The shorter fonts lack a few signs (the peseta, the infinity sign...);
    # those are made from the 16-row glyphs.
    taller = load_fonts(fonts_dir, 16) if height != 16 else []
    result = bytearray()
    for code, point in enumerate(character_set):
        glyph = find_glyph(fonts, point)
        if point in TRIANGLES:
            glyph = triangle(height, TRIANGLES[point])
        if glyph is None and taller:
            tall = find_glyph(taller, point)
            glyph = shorten(tall, height) if tall is not None else None
        if glyph is None:
            sys.exit(f"no font of height {height} has U+{point:04X} (character {code})")
        result += glyph[:height]
    return bytes(result)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--character-set", required=True, help="header with kCp437ToUnicode")
    parser.add_argument("--fonts-dir", required=True)
    parser.add_argument("--output", required=True)
    arguments = parser.parse_args()

    character_set = read_character_set(arguments.character_set)
    lines = ["// Generated at build time from the VGA console fonts; do not edit.",
             "#include <array>", "#include <cstdint>", "", "namespace duvo::font_data {", ""]
    for height in CELL_HEIGHTS:
        glyphs = build_glyphs(arguments.fonts_dir, height, character_set)
        name = f"kGlyphs8x{height}"
        lines.append(f"extern const std::array<std::uint8_t, {len(glyphs)}> {name};")
        lines.append(f"const std::array<std::uint8_t, {len(glyphs)}> {name} = {{")
        for code in range(256):
            row = glyphs[code * height:(code + 1) * height]
            lines.append("  " + ", ".join(f"0x{byte:02X}" for byte in row) + f",  // {code}")
        lines.append("};")
        lines.append("")
    lines.append("}  // namespace duvo::font_data")
    output = Path(arguments.output)
    output.parent.mkdir(parents=True, exist_ok=True)
    text = "\n".join(lines) + "\n"
    if not output.exists() or output.read_text() != text:
        output.write_text(text)


if __name__ == "__main__":
    main()
