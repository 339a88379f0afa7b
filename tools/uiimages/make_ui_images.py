#!/usr/bin/env python3
"""Writes the front end's pictures into data/GUI/Layouts (the toolkit finds a
layout's pictures beside it), drawn as simple shapes: uncompressed 32-bit
TGA files, rows top first.

  FrontEndBackground.tga  256 x 256: a night-blue ground, lighter towards the
                          bottom, with a band of soft squares (a crowd seen
                          from afar) along the lower third
  FrontEndEmblem.tga      128 x 128: a raised open hand in a ring on a
                          transparent ground
  NavMessages.tga         32 x 32: a closed envelope on a transparent ground,
                          the navigation panel's messages button
  JumpMapFrame.tga        16 x 16: a white square, the jump map picture's
                          glyph until the pane gives it the region image
  LabelBorder.tga         16 x 16: a white frame, 2 texels wide, around a
                          half-transparent middle; the city view's labels
                          tint it

  Scenarios/Sample/Scenario Picture.bmp
                          227 x 172, 24-bit BMP, rows bottom first: the
                          Sample's picture in the scenario selector, a
                          harbour town under a dusk sky

Run from the repository root: python3 tools/uiimages/make_ui_images.py
With --check it writes nothing and fails when a committed file differs.
Later screens add their pictures to PICTURES.
"""
import os
import struct
import sys


def tga(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), 0..255 each."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    return header + bytes(body)


def bmp(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); 24-bit, rows bottom first, each padded to
    four bytes."""
    stride = (width * 3 + 3) & ~3
    size = 54 + stride * height
    header = struct.pack("<2sIHHI", b"BM", size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 2835, 2835, 0, 0)
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b, _ = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        body += row
    return header + info + bytes(body)


def clamp(v):
    return max(0, min(255, int(v)))


def background(x, y):
    # Vertical gradient from deep night blue to a dusky violet.
    t = y / 255.0
    r, g, b = 18 + 40 * t, 22 + 18 * t, 48 + 40 * t
    # The crowd: a band of small lighter squares, rows offset like bricks.
    if 168 <= y < 232:
        row = (y - 168) // 8
        cx = (x + (row % 2) * 4) % 8
        cy = (y - 168) % 8
        if 1 <= cx <= 5 and 2 <= cy <= 6:
            shade = 30 + 12 * ((x // 8 + row) % 3)
            r, g, b = r + shade, g + shade * 0.8, b + shade * 0.5
    return clamp(r), clamp(g), clamp(b), 255


def emblem(x, y):
    cx, cy = 63.5, 63.5
    dx, dy = x - cx, y - cy
    d2 = dx * dx + dy * dy
    gold = (236, 196, 72, 255)
    # The ring.
    if 54 * 54 <= d2 <= 60 * 60:
        return gold
    # The palm: a rounded block.
    if 44 <= x <= 84 and 62 <= y <= 96:
        corner = min(x - 44, 84 - x, y - 62, 96 - y)
        if corner >= 0:
            return gold
    # Four fingers and a thumb.
    for left, top in ((45, 28), (55, 22), (65, 22), (75, 28)):
        if left <= x <= left + 8 and top <= y <= 64:
            return gold
    if 28 <= x <= 44 and 60 <= y <= 72 and (x - 28) >= (72 - y) // 2:
        return gold
    return 0, 0, 0, 0


def envelope(x, y):
    paper = (236, 226, 196, 255)
    ink = (96, 72, 40, 255)
    if not (3 <= x <= 28 and 7 <= y <= 24):
        return 0, 0, 0, 0
    if x in (3, 28) or y in (7, 24):
        return ink
    # The flap: two lines from the top corners to the middle.
    if abs((y - 7) - (12.5 - abs(x - 15.5)) * 0.72) < 0.7:
        return ink
    return paper


def label_border(x, y):
    if min(x, y, 15 - x, 15 - y) < 2:
        return 255, 255, 255, 255
    return 255, 255, 255, 160


PICTURES = {
    "FrontEndBackground.tga": (256, 256, background),
    "FrontEndEmblem.tga": (128, 128, emblem),
    "NavMessages.tga": (32, 32, envelope),
    "JumpMapFrame.tga": (16, 16, lambda x, y: (255, 255, 255, 255)),
    "LabelBorder.tga": (16, 16, label_border),
}


def sample_picture(x, y):
    # Dusk sky over a dark sea, a row of houses with lit windows between.
    if y < 100:
        t = y / 100.0
        return (clamp(60 + 150 * t), clamp(50 + 70 * t), clamp(90 - 20 * t), 255)
    if y >= 140:
        return (20, 34, 58, 255)
    house = (x // 19) % 3
    top = 100 + (x * 7 // 19) % 14
    if y < top:
        return (clamp(210), clamp(120), clamp(70), 255)
    window = (x % 19) in (6, 7, 12, 13) and (y - top) % 12 in (4, 5, 6)
    if window:
        return (240, 200, 90, 255)
    return ((70, 52, 48), (82, 64, 58), (60, 48, 52))[house] + (255,)


# Pictures elsewhere under data/: path, size, drawing, writer.
DATA_PICTURES = {
    os.path.join("Scenarios", "Sample", "Scenario Picture.bmp"): (227, 172, sample_picture, bmp),
}


def main():
    check = "--check" in sys.argv[1:]
    args = [a for a in sys.argv[1:] if a != "--check"]
    root = args[0] if args else "."
    folder = os.path.join(root, "data", "GUI", "Layouts")
    bad = []
    jobs = [(os.path.join(folder, name), w, h, fn, tga) for name, (w, h, fn) in sorted(PICTURES.items())]
    jobs += [(os.path.join(root, "data", name), w, h, fn, writer)
             for name, (w, h, fn, writer) in sorted(DATA_PICTURES.items())]
    for path, w, h, fn, writer in jobs:
        data = writer(w, h, fn)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        bad.append(path)
            except OSError:
                bad.append(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    if bad:
        sys.exit("not what tools/uiimages/make_ui_images.py makes: " + ", ".join(bad))


if __name__ == "__main__":
    main()
