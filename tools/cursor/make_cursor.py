#!/usr/bin/env python3
"""Writes data/Cursor_STANDARD.tga: the standard arrow pointer, 32 x 32,
white with a black outline on a transparent ground, hot spot at (0, 0).

Run from the repository root: python3 tools/cursor/make_cursor.py
With --check it writes nothing and fails when the committed file differs.
"""
import os
import struct
import sys

SIZE = 32
# The arrow as rows of text: '#' outline, '.' fill, ' ' transparent.
ARROW = [
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.........#",
    "#..........#",
    "#......#####",
    "#...#..#",
    "#..##..#",
    "#.#  #..#",
    "##   #..#",
    "#     #..#",
    "      #..#",
    "       ##",
]


def pixels():
    rows = []
    for y in range(SIZE):
        line = ARROW[y] if y < len(ARROW) else ""
        row = bytearray()
        for x in range(SIZE):
            c = line[x] if x < len(line) else " "
            if c == "#":
                row += bytes((0, 0, 0, 255))  # B, G, R, A
            elif c == ".":
                row += bytes((255, 255, 255, 255))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def image():
    # Uncompressed true colour, 32 bits, 8 alpha bits, rows top first.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 0x28)
    return header + b"".join(pixels())


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    root = args[0] if args else "."
    path = os.path.join(root, "data", "Cursor_STANDARD.tga")
    if "--check" in sys.argv[1:]:
        with open(path, "rb") as f:
            if f.read() != image():
                sys.exit(path + " is not what tools/cursor/make_cursor.py makes")
        return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(image())
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
