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

  Scenarios/Sample/Scenario Picture.bmp
                          227 x 172, 24-bit BMP, rows bottom first: the
                          Sample's picture in the scenario selector, a
                          harbour town under a dusk sky

  GUI/Images/UI_Icon_GroupCategory_<key>_32.tga and _128.tga
                          for each group category key: a disc in the
                          category's own colour with a lighter ring, the
                          corners transparent
  GUI/Images/UI_Icon_Alliance_<Word>_<Word>_{16,32,64,128}.tga
                          three alliance symbols (a fist, an eagle, an
                          anchor) on a transparent ground, and for each its
                          wall texture TEX_B_GRAFFITI_<Word>_<Word>_SHR.tga,
                          128 x 128, the symbol sprayed on a see-through wall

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


PICTURES = {
    "FrontEndBackground.tga": (256, 256, background),
    "FrontEndEmblem.tga": (128, 128, emblem),
    "NavMessages.tga": (32, 32, envelope),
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


# The group category keys and each one's colour.
CATEGORY_COLOURS = {
    "academic": (70, 110, 200), "agriculture": (90, 160, 60), "bureaucracy": (130, 130, 140),
    "business": (200, 160, 40), "criminal": (120, 40, 40), "judicial": (110, 80, 150),
    "labor": (200, 90, 40), "legislative": (60, 90, 140), "media_staterun": (170, 50, 50),
    "media_independent": (40, 150, 160), "military": (80, 100, 60), "misc": (150, 140, 120),
    "ngo": (60, 170, 130), "paramilitary": (100, 80, 50), "police": (40, 60, 130),
    "political": (180, 60, 120), "religious": (210, 190, 120),
}


def category_icon(colour):
    def draw(size):
        def pixel(x, y):
            c = (size - 1) / 2.0
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5 / (size / 2.0)
            if d > 1.0:
                return (0, 0, 0, 0)
            if d > 0.8:
                return tuple(clamp(v + 60) for v in colour) + (255,)
            return colour + (255,)
        return pixel
    return draw


def fist(u, v):
    # A raised fist: four knuckles over a palm and a wrist.
    if 0.30 <= u <= 0.70 and 0.20 <= v <= 0.40:
        return int(u * 10) % 2 == 0 or v > 0.25
    return (0.30 <= u <= 0.70 and 0.40 <= v <= 0.65) or (0.40 <= u <= 0.60 and 0.65 <= v <= 0.90)


def eagle(u, v):
    # Spread wings and a body.
    wing = abs(v - 0.45 + 0.3 * abs(u - 0.5)) < 0.08 and 0.10 <= u <= 0.90
    return wing or (0.44 <= u <= 0.56 and 0.25 <= v <= 0.80)


def anchor(u, v):
    shaft = 0.46 <= u <= 0.54 and 0.15 <= v <= 0.85
    bar = 0.30 <= u <= 0.70 and 0.25 <= v <= 0.31
    curve = abs(((u - 0.5) ** 2 + (v - 0.55) ** 2) ** 0.5 - 0.30) < 0.05 and v > 0.60
    return shaft or bar or curve


# name words, shape, colour
ALLIANCE_SYMBOLS = [
    ("Opposition_Fist", fist, (200, 40, 40)),
    ("Regime_Eagle", eagle, (60, 60, 70)),
    ("Harbour_Anchor", anchor, (40, 90, 170)),
]


def symbol_icon(shape, colour):
    def draw(size):
        def pixel(x, y):
            return colour + (255,) if shape((x + 0.5) / size, (y + 0.5) / size) else (0, 0, 0, 0)
        return pixel
    return draw


def graffiti(shape, colour):
    def pixel(x, y):
        u, v = (x + 0.5) / 128.0, (y + 0.5) / 128.0
        if shape(u, v):
            # Sprayed paint: a little thinner here and there.
            return colour + (clamp(200 + 40 * ((x * 13 + y * 7) % 3 - 1)),)
        return (0, 0, 0, 0)
    return pixel


# Pictures elsewhere under data/: path, size, drawing, writer.
DATA_PICTURES = {
    os.path.join("Scenarios", "Sample", "Scenario Picture.bmp"): (227, 172, sample_picture, bmp),
}
for _key, _colour in CATEGORY_COLOURS.items():
    for _size in (32, 128):
        DATA_PICTURES[os.path.join("GUI", "Images", "UI_Icon_GroupCategory_%s_%d.tga" % (_key, _size))] = (
            _size, _size, category_icon(_colour)(_size), tga)
for _words, _shape, _colour in ALLIANCE_SYMBOLS:
    for _size in (16, 32, 64, 128):
        DATA_PICTURES[os.path.join("GUI", "Images", "UI_Icon_Alliance_%s_%d.tga" % (_words, _size))] = (
            _size, _size, symbol_icon(_shape, _colour)(_size), tga)
    DATA_PICTURES[os.path.join("GUI", "Images", "TEX_B_GRAFFITI_%s_SHR.tga" % _words)] = (
        128, 128, graffiti(_shape, _colour), tga)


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
