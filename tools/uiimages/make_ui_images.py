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
  TopBarMoney.tga         32 x 32: a stack of three gold coins with dark
                          rims, the top bar's money mark
  TopBarPeople.tga        32 x 32: two heads and shoulders, one behind the
                          other, the top bar's people mark
  SurveyVerdicts.tga      128 x 256: the tactic strip's survey button, 30 x
                          30 speech bubbles: a grey one with a question
                          mark at (0, 0) before a tactic is ready, then the
                          verdicts at x 46: against (red, a minus) at y 115,
                          divided (amber, an equals sign) at y 155, for
                          (green, a plus) at y 196
  SE_RowMoney.tga         16 x 16: the coins at half size, the mark before
                          a demographics page's money figure
  SE_RowPeople.tga        16 x 16: the two people at half size in light
                          greys, the mark before its people figure (the
                          list's ground is dark)

  comboOpen.tga           128 x 96: the alliance selector's drop-down parts
                          (list ground, scroll track and arrows, the box and
                          its open arrow with a lit copy 16 pixels down)
  slider_heads_slider.tga 16 x 16: the drop-down list's scroll thumb
  TreeButtons.tga         64 x 16: the trees' open buttons, 16 x 16 each:
                          an open group (a box with a minus) at 0, a closed
                          one (a box with a plus) at 16, clear for an entry
                          without children at 32
  InfoMeter.tga           16 x 80: the information panes' meters, five
                          16-pixel cells from empty to full, in the level
                          bands' colours (red, orange, yellow, light green,
                          green)
  TacticMarkers.tga       16 x 132: the tactic's marker in the tactic strip
                          and the tactic selector, 16 x 16 each: an
                          illegal tactic (a red ring barred) at y 0, a mass
                          action (three heads of a crowd) at y 115
  SE_LevelCells.tga       256 x 96: the strategic estimate's level cells,
                          14 x 14 at x 153 and y 10, 25, 42, 58 and 75 (0,
                          1 to 3, 4 to 6, 7 to 9 and 10), red to green
  SE_SubjectFrame.tga     96 x 96: the demographics page's picture before it
                          takes the subject's, a grey frame
  SE_PillarMarker.tga     24 x 24: the pillar-of-support marker, a gold
                          column on a transparent ground
  SE_Tabs.tga             512 x 128: the estimate's tab backgrounds, four
                          tabs 30 high with rounded tops, 112, 160, 208
                          and 336 wide at y 0, 32, 64 and 96 (the section
                          control tints them by state)
  SE_AllianceIcon.tga     16 x 16: clear; the estimate's and the target
                          selector's tree entries draw their alliance's
                          picture over it, entries without one nothing
  SE_PageFrame.tga        32 x 32: the estimate pages' frame, cut in nine
                          at 8 and 24: a dark rim, a steel-blue band and a
                          light inner line; the middle is clear, so the
                          panel's own colour shows through unchanged

  GUI/Images/UI_Element_Character_Portraits.tga
                          256 x 256: the character portrait's atlas (frame
                          cells on a 68-pixel grid, backdrop, overlays,
                          highlight, digits on row 240)
  GUI/Images/UI_CHP_ACADEMIC_F_YNG_06.tga
                          the default face (64 x 64); the portrait's
                          default badge is the movement's 16 x 16 fist,
                          drawn with the alliance symbols
  GUI/Images/UI_CHP_ACADEMIC_F_YNG_05.tga, UI_CHP_LABOR_M_YNG_03.tga
                          64 x 64: the faces a recruited woman and man
                          wear when no other portrait is free
  GUI/Images/org screen elements.tga
                          164 x 225: the organisation screen's character
                          icon cells, the group box background and its
                          level frames
  GUI/Images/UI_OrgScreen_AllianceBackground_*.tga
                          256 x 256: the alliance columns' backgrounds,
                          one per band and gray
  Scenarios/Sample/GUI/Images/UI_*.tga
                          the faces, alliance, group and building pictures
                          the Sample's tables name: a coloured tile each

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

# The shared writer lies one folder up; no bytecode left in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from shipped_files import write_or_check  # noqa: E402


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


def smooth(shape, samples=4):
    """Anti-aliased edges: shape(u, v) -> (r, g, b) or None at a point,
    averaged over samples x samples points of each texel."""
    def draw(x, y):
        total, r, g, b = 0, 0, 0, 0
        for i in range(samples):
            for j in range(samples):
                c = shape(x + (i + 0.5) / samples, y + (j + 0.5) / samples)
                if c:
                    total += 1
                    r, g, b = r + c[0], g + c[1], b + c[2]
        if not total:
            return 0, 0, 0, 0
        return r // total, g // total, b // total, clamp(255 * total / (samples * samples))
    return draw


def coins(u, v):
    """A stack of three coins seen from the side: the top one's face, the
    edges of all three below it."""
    rx, ry, thick, top = 13.0, 5.0, 5.0, 8.5
    dx = (u - 16) / rx
    if abs(dx) > 1:
        return None
    half = ry * (1 - dx * dx) ** 0.5
    rim = (92, 62, 14)
    if abs(v - top) <= half:
        if half - abs(v - top) < 1.3 or abs(dx) > 0.92:
            return rim
        lit = 30 * (16 - u) / 13
        return clamp(226 + lit), clamp(178 + lit), clamp(48 + lit / 2)
    below = v - top - half
    if v > top and 0 <= below <= 3 * thick:
        if below % thick < 1.3 or below > 3 * thick - 1.3 or abs(dx) > 0.92:
            return rim
        return 196, 142, 30
    return None


def people(u, v):
    """Two heads and shoulders; the one behind keeps a clear gap around the
    one in front."""
    def person(cx, top, scale, grow=0.0):
        head = ((u - cx) ** 2 + (v - top - 5 * scale) ** 2) ** 0.5 <= 5 * scale + grow
        # The shoulders: the top half of an ellipse under the head.
        base = top + 22 * scale
        body = v <= base and ((u - cx) / (9 * scale + grow)) ** 2 + ((v - base) / (10.5 * scale + grow)) ** 2 <= 1
        return head or body
    if person(12, 4, 1.0):
        return 40, 52, 78
    if person(21.5, 2, 0.9) and not person(12, 4, 1.0, 1.5):
        return 104, 116, 140
    return None


def light_people(u, v):
    """The two people, light enough for a dark ground."""
    c = people(u, v)
    return None if c is None else tuple(clamp(255 - (255 - x) // 3 - 30) for x in c)


# The survey bubbles: (left, top, colour, sign) of each.
SURVEY_BUBBLES = ((0, 0, (150, 156, 168), "?"), (46, 115, (200, 60, 50), "-"), (46, 155, (215, 160, 40), "="),
                  (46, 196, (60, 160, 80), "+"))


def survey_sign(sign, u, v):
    """The white sign on a bubble, in its 30 x 30 cell."""
    across = 9 <= u < 21
    if sign == "-":
        return across and 12 <= v < 16
    if sign == "=":
        return across and (9 <= v < 12 or 16 <= v < 19)
    if sign == "+":
        return (across and 12 <= v < 16) or (13 <= u < 17 and 8 <= v < 20)
    # The question mark: a hook and a dot.
    r = ((u - 15) ** 2 + (v - 10) ** 2) ** 0.5
    hook = 3.5 <= r < 6.5 and (v < 10 or u > 15)
    return hook or (13 <= u < 17 and 14 <= v < 18) or (13 <= u < 17 and 20 <= v < 23)


def survey_bubble(u, v):
    for left, top, colour, sign in SURVEY_BUBBLES:
        x, y = u - left, v - top
        if not (0 <= x < 30 and 0 <= y < 30):
            continue
        body = ((x - 15) / 14.0) ** 2 + ((y - 13) / 12.0) ** 2 <= 1
        # The tail at the lower left.
        tail = 22 <= y < 29 and 5 <= x < 12 and x - 5 <= 29 - y
        if not (body or tail):
            return None
        if survey_sign(sign, x, y):
            return 255, 255, 255
        return colour
    return None


def half(shape):
    return lambda u, v: shape(2 * u, 2 * v)


def combo_open(x, y):
    # List ground (1, 0, 105 x 77).
    if 1 <= x < 106 and y < 77:
        if 106 - 1 - x < 1 or y in (0, 76) or x == 1:
            return (120, 140, 170, 255)
        return (24, 30, 44, 235)
    # Scroll arrows (106, 0) and (106, 66), 11 x 11, lit copies 11 right.
    if 106 <= x < 128 and (y < 11 or 66 <= y < 77):
        lit = x >= 117
        cx = (x - 106) % 11
        cy = y if y < 11 else y - 66
        up = y < 11
        tip = cy if up else 10 - cy
        if abs(cx - 5) <= tip // 2:
            return (250, 230, 90, 255) if lit else (190, 200, 220, 255)
        return (40, 48, 64, 255)
    # Scroll track (106, 11, 12 x 54).
    if 106 <= x < 118 and 11 <= y < 65:
        return (50, 58, 76, 255)
    # The box (2, 78, 98 x 15) and its open arrow (100, 78, 18 x 15), lit
    # copy 16 down.
    if 78 <= y < 94 or 94 <= y < 96:
        row = y - 78
        if 2 <= x < 100 and row < 15:
            if row in (0, 14) or x in (2, 99):
                return (140, 160, 190, 255)
            return (30, 38, 56, 255)
        if 100 <= x < 118 and row < 15:
            cx, cy = x - 100, row
            if 4 <= cy <= 10 and abs(cx - 9) <= (10 - cy):
                return (220, 225, 235, 255)
            return (44, 54, 76, 255)
    if 94 <= y < 96 and 100 <= x < 118:
        return (250, 230, 90, 255)
    return 0, 0, 0, 0


def tree_buttons(x, y):
    # Box 3..12 in each 16-pixel cell; a minus, and for a closed group the
    # plus's upright too. The third cell stays clear.
    cell, cx = divmod(x, 16)
    if cell >= 2 or not (3 <= cx <= 12 and 3 <= y <= 12):
        return 0, 0, 0, 0
    if cx in (3, 12) or y in (3, 12):
        return (150, 170, 200, 255)
    if (y in (7, 8) and 5 <= cx <= 10) or (cell == 1 and cx in (7, 8) and 5 <= y <= 10):
        return (235, 238, 245, 255)
    return (28, 36, 54, 255)


def slider_thumb(x, y):
    if x in (0, 15) or y in (0, 15):
        return (90, 110, 140, 255)
    return (170, 190, 220, 255)


# The level bands' colours, as the estimate's cells and the map's legend
# show them: red (0), orange (1-3), yellow (4-6), light green (7-9), green
# (10).
METER_COLOURS = ((190, 60, 50), (220, 120, 50), (220, 190, 60), (150, 200, 70), (70, 190, 90))


def info_meter(x, y):
    band = y // 16
    cy = y % 16
    if not (2 <= cy <= 13 and 2 <= x <= 13):
        return 0, 0, 0, 0
    # The cell fills from the bottom with its band.
    fill = 2 + (4 - band) * 2
    r, g, b = METER_COLOURS[band]
    if cy >= fill or band == 0:
        return r, g, b, 255
    return 30, 30, 30, 200


# The estimate's level cells: (top, colour) from level 0 to level 10.
LEVEL_CELLS = ((10, (190, 60, 50)), (25, (220, 120, 50)), (42, (220, 190, 60)), (58, (150, 200, 70)),
               (75, (70, 190, 90)))


def level_cells(x, y):
    if not 153 <= x < 167:
        return 0, 0, 0, 0
    for top, (r, g, b) in LEVEL_CELLS:
        if top <= y < top + 14:
            # A darker rim round the cell.
            if x in (153, 166) or y in (top, top + 13):
                return r // 2, g // 2, b // 2, 255
            return r, g, b, 255
    return 0, 0, 0, 0


# The estimate's tab widths, one row of SE_Tabs.tga each.
TAB_WIDTHS = (112, 160, 208, 336)


def estimate_tabs(x, y):
    width = TAB_WIDTHS[y // 32]
    ly = y % 32
    if x >= width or ly >= 30:
        return 0, 0, 0, 0
    # Rounded top corners.
    for cx in (5.5, width - 6.5):
        if ly < 6 and (x < 6 if cx < 6 else x > width - 7) and (x - cx) ** 2 + (ly - 5.5) ** 2 > 36:
            return 0, 0, 0, 0
    if ly < 2:
        return 170, 205, 240, 255
    if x < 2 or x >= width - 2 or ly >= 28:
        return 50, 80, 115, 255
    t = ly / 29.0
    return clamp(110 - 40 * t), clamp(160 - 50 * t), clamp(210 - 60 * t), 255


def subject_frame(x, y):
    if x < 3 or y < 3 or x > 92 or y > 92:
        return 120, 125, 135, 255
    return 40, 46, 58, 255


# The page frame's rings from the outside in: (width, colour).
PAGE_FRAME_RINGS = ((1, (16, 22, 36)), (3, (74, 112, 152)), (1, (150, 190, 225)))


def page_frame(x, y):
    # Every row of an edge is the same along the edge and the corners hold
    # nothing else, so stretching an edge and the sampler's reach into the
    # next piece show no seam; the outermost ring is the same on all four
    # sides, so wrapping at the picture's edge brings in the same colour.
    d = min(x, y, 31 - x, 31 - y)
    ring = 0
    for width, colour in PAGE_FRAME_RINGS:
        if d < ring + width:
            return colour + (255,)
        ring += width
    return 0, 0, 0, 0


def tactic_markers(x, y):
    if y < 16:
        # A red ring with a bar across it.
        d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
        if 5.0 <= d <= 7.5 or d < 5.0 and abs((x - 7.5) + (y - 7.5)) <= 1.5:
            return 210, 50, 45, 255
        return 0, 0, 0, 0
    if 115 <= y < 131:
        # Three heads over their shoulders, the middle one in front.
        cy = y - 115
        for hx, hy, colour in ((4, 5, (200, 190, 160)), (11, 5, (200, 190, 160)), (7.5, 4, (240, 225, 190))):
            if (x - hx) ** 2 + (cy - hy) ** 2 <= 5.0:
                return colour + (255,)
        if 9 <= cy <= 14 and 1 <= x <= 14:
            return 230, 200, 110, 255
    return 0, 0, 0, 0


def pillar_marker(x, y):
    # Capital, shaft and base of a column.
    if 3 <= y <= 5 and 4 <= x <= 19 or 18 <= y <= 20 and 4 <= x <= 19 or 6 <= y <= 17 and 8 <= x <= 15:
        return 235, 200, 90, 255
    return 0, 0, 0, 0


# Support-level frame colours, by cell (x, y) on the 68-pixel grid.
FRAME_CELLS = {
    (0, 0): (70, 190, 90),      # 10
    (68, 0): (150, 200, 70),    # 7 to 9
    (136, 0): (220, 190, 60),   # 4 to 6
    (0, 68): (220, 120, 50),    # 1 to 3
    (68, 68): (190, 60, 50),    # 0
    (136, 68): (110, 110, 120), # none
}
DIGIT_X = (108, 1, 12, 25, 37, 49, 61, 73, 85, 96)
# Seven-segment digits in 10 x 14: segments a..g.
SEGMENTS = ("abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg")


def seven_segment(digit, x, y):
    on = SEGMENTS[digit]
    if y in (1, 2) and 2 <= x <= 7 and "a" in on:
        return True
    if y in (6, 7) and 2 <= x <= 7 and "g" in on:
        return True
    if y in (11, 12) and 2 <= x <= 7 and "d" in on:
        return True
    if x in (1, 2) and 1 <= y <= 7 and "f" in on:
        return True
    if x in (7, 8) and 1 <= y <= 7 and "b" in on:
        return True
    if x in (1, 2) and 6 <= y <= 12 and "e" in on:
        return True
    if x in (7, 8) and 6 <= y <= 12 and "c" in on:
        return True
    return False


def portrait_atlas(x, y):
    for (cx, cy), colour in FRAME_CELLS.items():
        if cx <= x < cx + 64 and cy <= y < cy + 64:
            lx, ly = x - cx, y - cy
            if lx < 5 or ly < 5 or lx >= 59 or ly >= 59:
                return colour + (255,)
            return 0, 0, 0, 0
    # Backdrop (0, 136, 76 x 76) with the exile overlay on it (4, 142).
    if x < 76 and 136 <= y < 212:
        lx, ly = x - 4, y - 142
        if 0 <= lx < 64 and 0 <= ly < 62 and (abs(lx - ly) < 3 or abs(lx + ly - 62) < 3):
            return 60, 90, 200, 230
        return 20, 24, 32, 255
    # Arrest bars (77, 136), house arrest roof (201, 68), death cross (145, 136).
    if 77 <= x < 141 and 136 <= y < 200:
        return (90, 90, 96, 220) if (x - 77) % 12 < 3 else (0, 0, 0, 0)
    if 201 <= x < 255 and 68 <= y < 132:
        lx, ly = x - 201, y - 68
        if ly < 24 and abs(lx - 27) <= ly + 2:
            return 150, 80, 50, 220
        return 0, 0, 0, 0
    if 145 <= x < 209 and 136 <= y < 200:
        lx, ly = x - 145, y - 136
        if (26 <= lx <= 37 and 6 <= ly <= 58) or (12 <= lx <= 51 and 18 <= ly <= 28):
            return 20, 20, 20, 220
        return 0, 0, 0, 0
    # Highlight (145, 200, 70 x 56): a bright ring.
    if 145 <= x < 215 and 200 <= y < 256:
        lx, ly = x - 145, y - 200
        if lx < 3 or ly < 3 or lx >= 67 or ly >= 53:
            return 255, 255, 210, 255
        return 0, 0, 0, 0
    # Digits 12 x 16 on row 240, the placeholder "?" at 120.
    if 240 <= y < 256:
        ly = y - 240
        for digit, dx in enumerate(DIGIT_X):
            if dx <= x < dx + 12 and ly < 16:
                return (255, 255, 255, 255) if seven_segment(digit, x - dx, ly) else (0, 0, 0, 160)
        if 120 <= x < 132:
            lx = x - 120
            mark = (ly in (1, 2) and 2 <= lx <= 8) or (lx in (7, 8) and 1 <= ly <= 6) or \
                   (4 <= lx <= 5 and 6 <= ly <= 9) or (4 <= lx <= 5 and 11 <= ly <= 12)
            return (255, 230, 80, 255) if mark else (0, 0, 0, 160)
    return 0, 0, 0, 0


def face(colour):
    def draw(x, y):
        # A clear margin: the portrait's frame shows around the face.
        if x < 5 or y < 5 or x >= 59 or y >= 59:
            return 0, 0, 0, 0
        dx, dy = x - 31.5, y - 26
        if dx * dx / 16.0 ** 2 + dy * dy / 20.0 ** 2 <= 1.0:
            return 230, 200, 170, 255
        if y >= 48 and abs(x - 31.5) <= 26 - (63 - y) // 3:
            return colour + (255,)
        return 40, 48, 64, 255
    return draw


ORG_LEVEL_COLOURS = ((190, 60, 50), (220, 120, 50), (220, 190, 60), (150, 200, 70), (70, 190, 90))


def org_elements(x, y):
    # Figure cells: 19 x 18 at x = 1, 21, 41, 61, 81 by band, "none" at 100;
    # all on row 53.
    if 53 <= y < 71:
        for band, left in enumerate((1, 21, 41, 61, 81)):
            if left <= x < left + 19:
                lx, ly = x - left, y - 53
                if (lx - 9) ** 2 + (ly - 4) ** 2 <= 12 or (ly >= 8 and abs(lx - 9) <= ly - 4):
                    return ORG_LEVEL_COLOURS[band] + (255,)
                return 0, 0, 0, 0
        if 100 <= x < 119:
            lx, ly = x - 100, y - 53
            if (lx - 9) ** 2 + (ly - 4) ** 2 <= 12 or (ly >= 8 and abs(lx - 9) <= ly - 4):
                return 120, 120, 128, 255
            return 0, 0, 0, 0
    # Ring (88, 0, 40 x 34); faces (132, 1) and their selected copy 16 right.
    if 88 <= x < 128 and y < 34:
        dx, dy = (x - 107.5) / 19.0, (y - 16.5) / 16.0
        d = dx * dx + dy * dy
        return (250, 240, 160, 255) if 0.8 <= d <= 1.0 else (0, 0, 0, 0)
    # The face is a frame round the figure, open inside: the figure's band
    # colour shows through it.
    if 132 <= x < 164 and 1 <= y < 15:
        selected = x >= 148
        lx, ly = (x - 132) % 16, y - 1
        if (lx in (0, 15) or ly in (0, 13)) and not (lx in (0, 15) and ly in (0, 13)):
            return (255, 230, 120, 255) if selected else (200, 200, 210, 255)
        return 0, 0, 0, 0
    # Group box background (1, 2, 86 x 48): paper with a dark edge; it
    # covers the character icon's unused backdrop cell.
    if 1 <= x < 87 and 2 <= y < 50:
        if x in (1, 86) or y in (2, 49):
            return 60, 70, 110, 255
        return 236, 230, 212, 255
    # Group level frames (82 x 24) at x = 1 by band on rows 72, 97, 122,
    # 147 and 172, "none" on row 200: a two-pixel border of the band colour.
    for band, top in enumerate((72, 97, 122, 147, 172, 200)):
        if top <= y < top + 24 and 1 <= x < 83:
            lx, ly = x - 1, y - top
            if lx < 2 or ly < 2 or lx >= 80 or ly >= 22:
                return (ORG_LEVEL_COLOURS[band] if band < 5 else (150, 150, 158)) + (255,)
            return 0, 0, 0, 0
    return 0, 0, 0, 0


# The alliance columns' backgrounds by band: a soft vertical wash.
ORG_BACKGROUNDS = (("Red", (200, 90, 80)), ("Orange", (225, 150, 80)), ("Yellow", (230, 210, 110)),
                   ("YellGr", (180, 215, 110)), ("Green", (110, 200, 120)), ("Gray", (170, 170, 176)))


def org_background(colour):
    def pixel(x, y):
        shade = 1.0 - 0.25 * y / 255.0
        if x < 3 or y < 3 or x >= 253 or y >= 253:
            shade *= 0.6
        return clamp(int(colour[0] * shade)), clamp(int(colour[1] * shade)), clamp(int(colour[2] * shade)), 255
    return pixel


def tile(colour, mark):
    def draw(x, y):
        border = x < 2 or y < 2 or x >= 62 or y >= 62
        if border:
            return 230, 230, 230, 255
        if (x // 8 + y // 8) % 2 == mark % 2 and 16 <= x < 48 and 16 <= y < 48:
            return clamp(colour[0] + 40), clamp(colour[1] + 40), clamp(colour[2] + 40), 255
        return colour + (255,)
    return draw


def scaled(draw, size):
    return lambda x, y: draw(x * 64 // size, y * 64 // size)


def sample_tables_pictures():
    """The pictures the Sample's tables name, in its folder: faces, alliance
    images (large, medium, small, tiny, graffiti), group images and building
    and map-feature pictures, each a coloured tile."""
    import csv
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Scenarios", "Sample")
    out = {}

    def names(table, columns):
        with open(os.path.join(folder, table), newline="", encoding="latin-1") as f:
            for row in csv.DictReader(f):
                for column in columns:
                    value = (row.get(column) or "").strip()
                    if value:
                        yield value

    def colour_of(name):
        h = 0
        for c in name:
            h = (h * 131 + ord(c)) & 0xFFFFFF
        return 60 + (h & 0x7F), 60 + ((h >> 8) & 0x7F), 60 + ((h >> 16) & 0x7F)

    for name in names("characters.csv", ["FACE_FILENAME"]):
        out[name] = (64, 64, face(colour_of(name)))
    sizes = {"ImageFilename": 64, "ImageFilenameMedium": 32, "ImageFilenameSmall": 16, "ImageFilenameTiny": 8,
             "ImageFilenameGraffiti": 64}
    for column, size in sizes.items():
        for name in names("alliances.csv", [column]):
            out[name] = (size, size, scaled(tile(colour_of(name), 1), size))
    for column, size in (("ImageFilename", 64), ("ImageFilenameSmall", 32)):
        for name in names("groups.csv", [column]):
            out[name] = (size, size, scaled(tile(colour_of(name), 0), size))
    for table in ("Buildings.csv", "IMFs.csv"):
        for name in names(table, ["ImageFilename"]):
            out[name] = (64, 64, tile(colour_of(name), 2))
    # The tables name them under gui\\images, which the game looks for in the
    # scenario's folder first.
    return {os.path.join("Scenarios", "Sample", "GUI", "Images", name): (w, h, fn, tga)
            for name, (w, h, fn) in out.items()}


def message_icon(x, y):
    """The message pane's icon atlas: 37 x 33 cells, unread at x 46, read at
    x 127; public at y 534, secret at 566, advisor at 598. A plain seal in
    the top corner stands for an alliance picture until one is set."""
    if x < 32 and y < 32:
        d2 = (x - 15.5) ** 2 + (y - 15.5) ** 2
        return (150, 40, 40, 255) if d2 <= 14 * 14 else (0, 0, 0, 0)
    for left, read in ((46, False), (127, True)):
        for top, kind in ((534, "public"), (566, "secret"), (598, "advisor")):
            u, v = x - left, y - top
            if 0 <= u < 37 and 0 <= v < 33:
                return message_cell(kind, read, u, v)
    return 0, 0, 0, 0


def message_cell(kind, read, u, v):
    dim = 0.55 if read else 1.0
    def shade(c):
        return clamp(c[0] * dim), clamp(c[1] * dim), clamp(c[2] * dim), 255
    if not (4 <= u <= 32 and 4 <= v <= 28):
        return 0, 0, 0, 0
    if kind == "public":
        # A folded newspaper: paper, a dark masthead bar and column lines.
        if v <= 9:
            return shade((40, 40, 48))
        if v % 4 == 1 and u not in (4, 32, 18):
            return shade((110, 110, 120))
        return shade((238, 236, 226))
    if kind == "secret":
        # A sealed envelope with a red wax dot.
        if (u - 18) ** 2 + (v - 17) ** 2 <= 16:
            return shade((200, 30, 30))
        if u in (4, 32) or v in (4, 28) or abs((v - 4) - (14 - abs(u - 18)) * 0.9) < 0.8:
            return shade((96, 72, 40))
        return shade((236, 226, 196))
    # An advisor: a head and shoulders on blue.
    if (u - 18) ** 2 + (v - 12) ** 2 <= 25:
        return shade((240, 210, 170))
    if v >= 19 and abs(u - 18) <= (v - 15):
        return shade((230, 230, 235))
    return shade((50, 90, 160))


# The masthead's capitals, 5 x 7 cells ('#' ink), drawn two texels a cell.
MASTHEAD_TITLE = "THE DAILY HERALD"
MASTHEAD_GLYPHS = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    " ": ["....."] * 7,
}
MASTHEAD_TOP = 6
MASTHEAD_PITCH = 12  # a glyph's ten texels and a gap of two


def masthead(x, y):
    """The newspaper's masthead: a black band with a light rule under it and
    the paper's name in light capitals, centred."""
    if y >= 29:
        return 20, 20, 20, 255
    if y in (26, 27):
        return 200, 190, 160, 255
    left = (256 - (len(MASTHEAD_TITLE) * MASTHEAD_PITCH - 2)) // 2
    u, v = x - left, y - MASTHEAD_TOP
    if 0 <= u < len(MASTHEAD_TITLE) * MASTHEAD_PITCH and 0 <= v < 14 and u % MASTHEAD_PITCH < 10:
        glyph = MASTHEAD_GLYPHS[MASTHEAD_TITLE[u // MASTHEAD_PITCH]]
        if glyph[v // 2][(u % MASTHEAD_PITCH) // 2] == "#":
            return 240, 236, 220, 255
    return 30, 30, 34, 255


def chart_separator(x, y):
    """The information screen's interval rule: one 40-texel cell per
    separator, a dotted grey line down the middle of each."""
    u = x % 40
    if u in (19, 20) and (y // 4) % 2 == 0:
        return 90, 90, 100, 220
    return 0, 0, 0, 0


PICTURES = {
    "FrontEndBackground.tga": (256, 256, background),
    "FrontEndEmblem.tga": (128, 128, emblem),
    "NavMessages.tga": (32, 32, envelope),
    "JumpMapFrame.tga": (16, 16, lambda x, y: (255, 255, 255, 255)),
    "LabelBorder.tga": (16, 16, label_border),
    "TopBarMoney.tga": (32, 32, smooth(coins)),
    "TopBarPeople.tga": (32, 32, smooth(people)),
    "SurveyVerdicts.tga": (128, 256, smooth(survey_bubble)),
    "SE_RowMoney.tga": (16, 16, smooth(half(coins))),
    "SE_RowPeople.tga": (16, 16, smooth(half(light_people))),
    "comboOpen.tga": (128, 96, combo_open),
    "slider_heads_slider.tga": (16, 16, slider_thumb),
    "TreeButtons.tga": (64, 16, tree_buttons),
    "InfoMeter.tga": (16, 80, info_meter),
    "TacticMarkers.tga": (16, 132, tactic_markers),
    "SE_LevelCells.tga": (256, 96, level_cells),
    "SE_SubjectFrame.tga": (96, 96, subject_frame),
    "SE_PillarMarker.tga": (24, 24, pillar_marker),
    "SE_AllianceIcon.tga": (16, 16, lambda x, y: (0, 0, 0, 0)),
    "SE_Tabs.tga": (512, 128, estimate_tabs),
    "SE_PageFrame.tga": (32, 32, page_frame),
    "InfoScreenSeparator.tga": (256, 256, chart_separator),
    "UnifiedMessageIcons.tga": (168, 640, message_icon),
    "UnifiedMessageMasthead.tga": (256, 32, masthead),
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
    "political": (180, 60, 120), "religious": (210, 190, 120), "security": (90, 70, 110),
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
    os.path.join("GUI", "Images", "UI_Element_Character_Portraits.tga"): (256, 256, portrait_atlas, tga),
    os.path.join("GUI", "Images", "UI_CHP_ACADEMIC_F_YNG_06.tga"): (64, 64, face((90, 110, 150)), tga),
    # The faces a recruit wears when no other portrait is free.
    os.path.join("GUI", "Images", "UI_CHP_ACADEMIC_F_YNG_05.tga"): (64, 64, face((150, 90, 120)), tga),
    os.path.join("GUI", "Images", "UI_CHP_LABOR_M_YNG_03.tga"): (64, 64, face((70, 120, 80)), tga),
    os.path.join("GUI", "Images", "org screen elements.tga"): (164, 225, org_elements, tga),
}
for _band, _colour in ORG_BACKGROUNDS:
    DATA_PICTURES[os.path.join("GUI", "Images", "UI_OrgScreen_AllianceBackground_%s.tga" % _band)] = (
        256, 256, org_background(_colour), tga)
DATA_PICTURES.update(sample_tables_pictures())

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
    jobs = [(os.path.join(folder, name), w, h, fn, tga) for name, (w, h, fn) in sorted(PICTURES.items())]
    jobs += [(os.path.join(root, "data", name), w, h, fn, writer)
             for name, (w, h, fn, writer) in sorted(DATA_PICTURES.items())]
    write_or_check({path: writer(w, h, fn) for path, w, h, fn, writer in jobs}, check,
                   "tools/uiimages/make_ui_images.py")


if __name__ == "__main__":
    main()
