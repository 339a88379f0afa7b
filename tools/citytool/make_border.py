#!/usr/bin/env python3
"""Writes data/Border.tga: the texture of the band around a city, 64 x 64,
32-bit with alpha. The band reaches 640 units out from the city's edge and
240 in, and its quads map that onto 0 to 0.4 of the image (and 0.6 to 1):
the city's edge lies at 0.4 * 640 / 880 of the way across. Beyond it the
ground colour stands opaque out to the band's end; over the city's edge it
fades out softly, and over the city it is clear.

Run from the repository root: python3 tools/citytool/make_border.py
With --check it writes nothing and fails when the committed file differs.
"""
import os
import struct
import sys

# The shared writer lies one folder up; no bytecode left in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from shipped_files import write_or_check  # noqa: E402

SIZE = 64
# Drawn modulated by half-bright emittance: twice the ground colour seen.
GROUND = (0.46, 0.45, 0.42)
EDGE = 0.4 * 640.0 / 880.0  # the city's edge, from either side
SOFT = 0.03  # the fade, either side of the edge


def opacity(t):
    """1 outside the city, 0 over it, smooth across its edge."""
    d = (EDGE + SOFT - min(t, 1.0 - t)) / (2 * SOFT)
    d = max(0.0, min(1.0, d))
    return d * d * (3.0 - 2.0 * d)


def pixels():
    r, g, b = (min(255, round(2 * c * 255)) for c in GROUND)
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            a = max(opacity((x + 0.5) / SIZE), opacity((y + 0.5) / SIZE))
            row += bytes((b, g, r, round(a * 255)))  # B, G, R, A
        rows.append(bytes(row))
    return rows


def image():
    # Uncompressed true colour, 32 bits, 8 alpha bits, rows top first.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 0x28)
    return header + b"".join(pixels())


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    if len(args) > 1 or any(a.startswith("-") for a in args):
        print("usage: make_border.py [--check] [REPOSITORY]", file=sys.stderr)
        return 2
    root = args[0] if args else "."
    write_or_check({os.path.join(root, "data", "Border.tga"): image()}, "--check" in sys.argv[1:],
                   "tools/citytool/make_border.py")
    return 0


if __name__ == "__main__":
    sys.exit(main())
