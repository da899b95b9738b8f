#!/usr/bin/env python3
"""Writes the demo's pixel bitmap font: demo/fonts/pixel.fnt (the XML form of
the BMFont description) and its one page demo/fonts/pixel_0.png.

Each glyph is drawn from a 5 x 7 pattern, every pattern pixel a SCALE x SCALE
block of white with a one-pixel dark outline, so the font reads on any
background. Only the characters the demo writes are drawn.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "demo", "fonts")
SCALE = 3
PAGE = 256

# Rows top to bottom; '#' is ink.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    ".": [".....", ".....", ".....", ".....", ".....", ".....", "..#.."],
    "-": [".....", ".....", ".....", ".###.", ".....", ".....", "....."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}

CELL_W = 5 * SCALE + 2
CELL_H = 7 * SCALE + 2
ADVANCE = 5 * SCALE + SCALE


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    pixels = [[0] * (PAGE * 4) for _ in range(PAGE)]

    def put(x, y, rgba):
        if 0 <= x < PAGE and 0 <= y < PAGE and (rgba[3] > pixels[y][x * 4 + 3] or rgba[0] == 255):
            pixels[y][x * 4:x * 4 + 4] = rgba

    chars = []
    per_row = PAGE // CELL_W
    for index, (char, rows) in enumerate(sorted(GLYPHS.items())):
        cx = (index % per_row) * CELL_W
        cy = (index // per_row) * CELL_H
        for ry, row in enumerate(rows):
            for rx, ink in enumerate(row):
                if ink != "#":
                    continue
                for dy in range(-1, SCALE + 1):
                    for dx in range(-1, SCALE + 1):
                        inside = 0 <= dx < SCALE and 0 <= dy < SCALE
                        colour = (255, 255, 255, 255) if inside else (40, 20, 60, 255)
                        put(cx + 1 + rx * SCALE + dx, cy + 1 + ry * SCALE + dy, colour)
        chars.append((ord(char), cx, cy))

    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "pixel_0.png"), "wb") as out:
        out.write(png(PAGE, PAGE, pixels))
    lines = ['<?xml version="1.0"?>',
             "<font>",
             '  <info face="Pixel" size="%d"/>' % CELL_H,
             '  <common lineHeight="%d" base="%d" scaleW="%d" scaleH="%d" pages="1"/>' % (CELL_H + 4, CELL_H, PAGE, PAGE),
             '  <pages><page id="0" file="pixel_0.png"/></pages>',
             '  <chars count="%d">' % len(chars)]
    for code, x, y in chars:
        lines.append('    <char id="%d" x="%d" y="%d" width="%d" height="%d" xoffset="0" yoffset="0" xadvance="%d" page="0" chnl="15"/>'
                     % (code, x, y, CELL_W, CELL_H, ADVANCE))
    lines += ['  </chars>',
              '  <kernings count="2">',
              '    <kerning first="%d" second="%d" amount="-%d"/>' % (ord("A"), ord("V"), SCALE),
              '    <kerning first="%d" second="%d" amount="-%d"/>' % (ord("V"), ord("A"), SCALE),
              '  </kernings>',
              "</font>", ""]
    with open(os.path.join(OUT, "pixel.fnt"), "w", newline="\n") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
