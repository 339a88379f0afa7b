#!/usr/bin/env python3
"""Writes data/Cursor_STANDARD.tga: the standard arrow pointer, 32 x 32,
white with a black outline on a transparent ground, hot spot at (0, 0).

Run from the repository root: python3 tools/cursor/make_cursor.py
With --check it writes nothing and fails when the committed file differs.
"""
import os
import struct
import sys

# The shared writer lies one folder up; no bytecode left in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from shipped_files import write_or_check  # noqa: E402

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
    write_or_check({os.path.join(root, "data", "Cursor_STANDARD.tga"): image()}, "--check" in sys.argv[1:],
                   "tools/cursor/make_cursor.py")


if __name__ == "__main__":
    main()
