#!/usr/bin/env python3
"""Makes the sample crowd data from the tables in sample/: the characters'
actor templates (HIGH/<Filename>.chf) and their sequence files, painted as
simple figures (32 x 32 cells, 8 directions down the atlas, 4 frames when
moving, 1 when still), and box models for the vehicles and the animated
objects, each in its own file with its own node names. The nifscene texts
go to a work folder, the tables and built files to OUTDIR.

    python3 tools/crowdtool/make_crowd_data.py NIFSCENE WORKDIR OUTDIR
"""
import math
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "sample")

CELL = 32
DIRECTIONS = 8
# The billboard's middle row stands at the actor's position: feet go on the
# row above it, the lower half stays empty.
FEET = CELL // 2
# City units per atlas pixel: a figure of 14 pixels is about 6 units (1.8 m).
PIXEL_SIZE = 0.4
# The models are laid out in metres; the city's units are a little over 3 to
# the metre (a storey is about 10).
UNITS_PER_METRE = 3.3
MOVING_FRAMES = 4

# Sequence name -> (moving, pose).
SEQUENCES = [
    ("Walk", True, "walk"), ("Run", True, "run"), ("Stand", False, "stand"), ("Sit", False, "sit"),
    ("OnGround", False, "ground"), ("PumpingFists1", True, "fist"), ("PumpingFists2", True, "fist"),
    ("PumpingBothFists", True, "fists"), ("Clap", True, "clap"), ("CrossArms", False, "cross"),
    ("HandsOnHips", False, "hips"), ("Sign", False, "sign"), ("WalkWavingSign", True, "walksign"),
    ("StandingWithSign", False, "sign"), ("CrossArm", False, "cross"), ("GrabBelt", False, "hips"),
    ("Throw", True, "throw"),
]

# Looks share sequence files: plain clothes and uniforms.
LOOKS = {
    "Civilian": {"body": (170, 92, 60), "legs": (60, 64, 84), "head": (222, 184, 150), "hair": (70, 48, 30)},
    "Uniform": {"body": (40, 62, 120), "legs": (30, 36, 60), "head": (222, 184, 150), "hair": (20, 24, 40)},
}
UNIFORMED = {"Soldier 01", "Soldier 02", "Riot Cop Shield", "Riot Cop Rifle", "Cop"}
SIGN = (240, 236, 220)


def fmt(value):
    text = "%.6f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


# --- Figures

def paint_cell(pixels, width, x0, y0, look, pose, direction, frame):
    """One figure in the cell at (x0, y0): feet on row FEET - 1, in the middle.
    Direction 0 faces the viewer, going round in eighths of a turn."""
    def put(x, y, colour):
        if 0 <= x < CELL and 0 <= y < CELL:
            i = ((y0 + y) * width + x0 + x) * 4
            pixels[i:i + 4] = bytes(colour + (255,))

    def rect(ax, ay, bx, by, colour):
        for y in range(max(ay, 0), by):
            for x in range(ax, bx):
                put(x, y, colour)

    angle = direction * 2 * math.pi / DIRECTIONS
    side = int(round(2 * math.sin(angle)))
    facing = math.cos(angle) > -0.1
    stride = [0, 1, 0, -1][frame % 4] if pose in ("walk", "run", "walksign") else 0
    if pose == "run":
        stride *= 2
    cx = CELL // 2
    top = FEET - 14
    if pose == "sit":
        top += 3
    if pose == "ground":
        rect(cx - 7, FEET - 3, cx + 6, FEET, look["body"])
        rect(cx + 6, FEET - 4, cx + 9, FEET - 1, look["head"])
        return
    legs_top = top + 9
    # Legs apart by the stride, body, head with face or hair.
    rect(cx - 2 + stride, legs_top, cx, FEET, look["legs"])
    rect(cx + 1 - stride, legs_top, cx + 3 - stride, FEET, look["legs"])
    rect(cx - 3, top + 4, cx + 4, legs_top, look["body"])
    rect(cx - 2, top, cx + 3, top + 4, look["head"] if facing else look["hair"])
    if facing:
        put(cx - 1 + side, top + 1, (30, 30, 30))
        put(cx + 1 + side, top + 1, (30, 30, 30))
    # Arms by pose.
    up = frame % 2 == 1
    if pose in ("fist", "fists", "throw"):
        rect(cx + 4, top - (2 if up else 0), cx + 5, top + 6, look["head"])
        if pose == "fists":
            rect(cx - 4, top - (2 if up else 0), cx - 3, top + 6, look["head"])
    elif pose == "clap":
        rect(cx - 1 - (0 if up else 1), top + 5, cx + 2 + (0 if up else 1), top + 6, look["head"])
    elif pose == "cross":
        rect(cx - 3, top + 5, cx + 4, top + 6, look["head"])
    elif pose == "hips":
        rect(cx - 5, top + 5, cx - 3, top + 8, look["body"])
        rect(cx + 4, top + 5, cx + 6, top + 8, look["body"])
    else:
        rect(cx - 4, top + 4, cx - 3, top + 9, look["body"])
        rect(cx + 4, top + 4, cx + 5, top + 9, look["body"])
    if pose in ("sign", "walksign"):
        lift = 1 if (pose == "walksign" and up) else 0
        rect(cx + 5, top - 3 - lift, cx + 6, top + 7, (110, 80, 50))
        rect(cx + 2, top - 7 - lift, cx + 10, top - 3 - lift, SIGN)


def atlas_bytes(look, pose, frames):
    width, height = CELL * frames, CELL * DIRECTIONS
    pixels = bytearray(width * height * 4)
    for direction in range(DIRECTIONS):
        for frame in range(frames):
            paint_cell(pixels, width, frame * CELL, direction * CELL, look, pose, direction, frame)
    return width, height, pixels


def sequence_text(name, look, pose, frames):
    width, height, pixels = atlas_bytes(look, pose, frames)
    lines = [
        "# The actor sequence %s: %d directions of %d frames, cells of %d x %d." % (name, DIRECTIONS, frames, CELL,
                                                                                     CELL),
        "# Written by tools/crowdtool/make_crowd_data.py.",
        "version 10.2.0.0",
        "userversion 0",
        "object Unused NiStringExtraData", '  text "v"', '  text ""',
        "object Name NiStringExtraData", '  text "v"', '  text "%s"' % name,
        "object FW NiIntegerExtraData", '  text "v"', "  i32 %d" % CELL,
        "object FH NiIntegerExtraData", '  text "v"', "  i32 %d" % CELL,
        "object Dirs NiIntegerExtraData", '  text "v"', "  i32 %d" % DIRECTIONS,
        "object Frames NiIntegerExtraData", '  text "v"', "  i32 %d" % frames,
        "object Atlas NiPixelData",
        "  u32 1", "  u32 255", "  u32 65280", "  u32 16711680", "  u32 4278190080", "  u32 32",
        "  u32 545392769", "  u32 403703808", "  u32 0", "  link -1", "  u32 1", "  u32 4",
        "  u32 %d" % width, "  u32 %d" % height, "  u32 0", "  u32 %d" % len(pixels),
        "  bytes " + pixels.hex(),
        "top Unused Name FW FH Dirs Frames Atlas",
    ]
    return "\n".join(lines) + "\n"


def template_text(character, look_name):
    names = ["Name", "Scale", "X", "Y", "W", "H", "Count"]
    lines = [
        "# The actor template %s: its sequences in the %s look." % (character, look_name),
        "# Written by tools/crowdtool/make_crowd_data.py.",
        "version 10.2.0.0",
        "userversion 0",
        "object Name NiStringExtraData", '  text "v"', '  text "%s"' % character,
        "object Scale NiFloatExtraData", '  text "v"', "  f32 1",
        "object X NiIntegerExtraData", '  text "v"', "  i32 0",
        "object Y NiIntegerExtraData", '  text "v"', "  i32 0",
        "object W NiFloatExtraData", '  text "v"', "  f32 %s" % fmt(PIXEL_SIZE),
        "object H NiFloatExtraData", '  text "v"', "  f32 %s" % fmt(PIXEL_SIZE),
        "object Count NiIntegerExtraData", '  text "v"', "  i32 %d" % len(SEQUENCES),
    ]
    for index, (name, moving, _pose) in enumerate(SEQUENCES):
        rows = [("Path", "NiStringExtraData", 'text "%s_%s.nif"' % (look_name, name)),
                ("Id", "NiIntegerExtraData", "i32 %d" % index),
                ("Cycle", "NiIntegerExtraData", "i32 0"),
                ("Freq", "NiFloatExtraData", "f32 %s" % ("1" if moving else "0")),
                ("Phase", "NiFloatExtraData", "f32 0"),
                ("SX", "NiIntegerExtraData", "i32 0"),
                ("SY", "NiIntegerExtraData", "i32 0"),
                ("SW", "NiFloatExtraData", "f32 1"),
                ("SH", "NiFloatExtraData", "f32 1"),
                ("Kept", "NiIntegerExtraData", "i32 1"),
                ("Alpha", "NiIntegerExtraData", "i32 63")]
        for label, kind, value in rows:
            lines += ["object %s%d %s" % (label, index, kind), '  text "v"', "  " + value]
            names.append("%s%d" % (label, index))
    lines.append("top " + " ".join(names))
    return "\n".join(lines) + "\n"


# --- Box models

class Model:
    def __init__(self, name):
        self.name = name
        self.lines = []
        self.shapes = []
        self.movers = []

    def box(self, lo, hi, colour, parent=None):
        """A closed box from lo to hi; under a moving node when parent names one."""
        label = "Shape%d" % (len(self.lines) + 1)
        ax, ay, az = (c * UNITS_PER_METRE for c in lo)
        bx, by, bz = (c * UNITS_PER_METRE for c in hi)
        faces = [
            ([(ax, ay, az), (bx, ay, az), (bx, ay, bz), (ax, ay, bz)], (0, -1, 0)),
            ([(bx, ay, az), (bx, by, az), (bx, by, bz), (bx, ay, bz)], (1, 0, 0)),
            ([(bx, by, az), (ax, by, az), (ax, by, bz), (bx, by, bz)], (0, 1, 0)),
            ([(ax, by, az), (ax, ay, az), (ax, ay, bz), (ax, by, bz)], (-1, 0, 0)),
            ([(ax, ay, bz), (bx, ay, bz), (bx, by, bz), (ax, by, bz)], (0, 0, 1)),
            ([(ax, by, az), (bx, by, az), (bx, ay, az), (ax, ay, az)], (0, 0, -1)),
        ]
        vertices, normals, triangles = [], [], []
        for quad, normal in faces:
            base = len(vertices)
            vertices += quad
            normals += [normal] * 4
            triangles += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
        lo_c = [min(v[i] for v in vertices) for i in range(3)]
        hi_c = [max(v[i] for v in vertices) for i in range(3)]
        centre = [(lo_c[i] + hi_c[i]) / 2 for i in range(3)]
        radius = max(sum((v[i] - centre[i]) ** 2 for i in range(3)) ** 0.5 for v in vertices) * 1.0001
        r, g, b = (c / 255.0 for c in colour)
        out = [
            "object %s NiTriShape" % label,
            '  text "%s %s"' % (self.name, label),
            "  links  link -1  u16 16  point3 0 0 0  matrix3 1 0 0 0 1 0 0 0 1  f32 1",
            "  links %sMat  link -1  link %sData  link -1  bool 0" % (label, label),
            "object %sData NiTriShapeData" % label,
            "  u32 0  u16 %d  u8 0  u8 0  bool 1" % len(vertices),
        ]
        out += ["  point3 %s %s %s" % tuple(fmt(c) for c in v) for v in vertices]
        out.append("  u16 0  bool 1")
        out += ["  point3 %s %s %s" % tuple(fmt(c) for c in n) for n in normals]
        out.append("  bound %s %s %s %s" % (fmt(centre[0]), fmt(centre[1]), fmt(centre[2]), fmt(radius)))
        out.append("  bool 0  u16 0x4000  u16 %d  u32 %d  bool 1" % (len(triangles), 3 * len(triangles)))
        out += ["  u16 %d  u16 %d  u16 %d" % t for t in triangles]
        out.append("  u16 0")
        out += [
            "object %sMat NiMaterialProperty" % label,
            '  text ""  links  link -1',
            "  color %s %s %s" % (fmt(r), fmt(g), fmt(b)),
            "  color %s %s %s" % (fmt(r), fmt(g), fmt(b)),
            "  color 0 0 0",
            "  color %s %s %s" % (fmt(r * 0.35), fmt(g * 0.35), fmt(b * 0.35)),
            "  f32 10  f32 1",
        ]
        self.lines.append(out)
        if parent is None:
            self.shapes.append(label)
        else:
            parent["shapes"].append(label)
        return label

    def mover(self, keys, length):
        """A node moved by a looping transform controller through the
        translation keys (time, (x, y, z))."""
        index = len(self.movers) + 1
        keys = [(t, tuple(c * UNITS_PER_METRE for c in p)) for t, p in keys]
        mover = {"label": "Mover%d" % index, "keys": keys, "length": length, "shapes": []}
        self.movers.append(mover)
        return mover

    def text(self):
        lines = [
            "# The model %s. Written by tools/crowdtool/make_crowd_data.py." % self.name,
            "version 10.2.0.0",
            "userversion 0",
            "object Root NiNode",
            '  text "%s"' % self.name,
            "  links Props  link -1  u16 16  point3 0 0 0  matrix3 1 0 0 0 1 0 0 0 1  f32 1",
            "  links  link -1",
            "  links " + " ".join(self.shapes + [m["label"] for m in self.movers]),
            "  links",
            "object Props NiStringExtraData",
            '  text "UserPropBuffer"',
            '  text "NOMATCONVERT"',
        ]
        for m in self.movers:
            label = m["label"]
            lines += [
                "object %s NiNode" % label,
                '  text "%s %s"' % (self.name, label),
                "  links  link %sTC  u16 16  point3 0 0 0  matrix3 1 0 0 0 1 0 0 0 1  f32 1" % label,
                "  links  link -1",
                "  links " + " ".join(m["shapes"]),
                "  links",
                "object %sTC NiTransformController" % label,
                "  link -1  u16 8  f32 1  f32 0  f32 0  f32 %s  link %s" % (fmt(m["length"]), label),
                "  link %sTI" % label,
                "object %sTI NiTransformInterpolator" % label,
                "  point3 0 0 0  f32 1 f32 0 f32 0 f32 0  f32 1",
                "  link %sTD" % label,
                "object %sTD NiTransformData" % label,
                "  u32 0",
                "  u32 %d  u32 1  " % len(m["keys"]) + "  ".join(
                    "f32 %s point3 %s %s %s" % ((fmt(t),) + tuple(fmt(c) for c in p)) for t, p in m["keys"]),
                "  u32 0",
            ]
        for out in self.lines:
            lines += out
        lines.append("top Root")
        return "\n".join(lines) + "\n"


def bob(model, height=0.15, length=1.0):
    return model.mover([(0, (0, 0, 0)), (length / 2, (0, 0, height)), (length, (0, 0, 0))], length)


def figure(model, x, y, colour, parent=None, scale=1.0, lying=False):
    """A standing (or lying, along x) figure of boxes facing +x."""
    s = scale
    if lying:
        model.box((x - 0.9 * s, y - 0.25 * s, 0), (x + 0.6 * s, y + 0.25 * s, 0.3 * s), colour, parent)
        model.box((x + 0.6 * s, y - 0.15 * s, 0), (x + 0.9 * s, y + 0.15 * s, 0.3 * s), (222, 184, 150), parent)
        return
    model.box((x - 0.15 * s, y - 0.25 * s, 0), (x + 0.15 * s, y + 0.25 * s, 1.4 * s), colour, parent)
    model.box((x - 0.12 * s, y - 0.12 * s, 1.4 * s), (x + 0.14 * s, y + 0.12 * s, 1.75 * s), (222, 184, 150),
              parent)


def vehicle(name, length, width, height, body, cabin, stripe=None):
    model = Model(name)
    model.box((-length / 2, -width / 2, 0.3), (length / 2, width / 2, height * 0.55), body)
    model.box((-length / 2 + length * 0.2, -width / 2 + 0.1, height * 0.55),
              (length / 2 - length * 0.15, width / 2 - 0.1, height), cabin)
    # Wheels show the vehicle's length; the front (+x) has the lamps.
    for x in (-length / 2 + 0.6, length / 2 - 0.6):
        for y in (-width / 2, width / 2 - 0.2):
            model.box((x - 0.35, y, 0), (x + 0.35, y + 0.2, 0.6), (30, 30, 30))
    model.box((length / 2, -width / 2 + 0.2, height * 0.3), (length / 2 + 0.05, width / 2 - 0.2, height * 0.45),
              stripe or (240, 230, 160))
    return model


VEHICLES = {
    "APC": lambda: vehicle("APC", 6.0, 2.6, 2.4, (84, 96, 64), (70, 80, 54)),
    "Tank": lambda: tank(),
    "PoliceCar": lambda: vehicle("PoliceCar", 4.4, 1.8, 1.5, (30, 40, 110), (230, 230, 230), (220, 40, 40)),
    "RiotSquadTruck": lambda: vehicle("RiotSquadTruck", 6.5, 2.4, 2.8, (40, 44, 60), (60, 64, 80)),
    "TVTruck": lambda: vehicle("TVTruck", 6.0, 2.3, 2.8, (230, 230, 230), (200, 60, 40)),
    "Jeep": lambda: vehicle("Jeep", 4.0, 1.8, 1.8, (90, 100, 60), (80, 90, 54)),
    "Ambulance01": lambda: vehicle("Ambulance01", 5.2, 2.0, 2.4, (240, 240, 240), (220, 40, 40)),
    "Ambulance02": lambda: vehicle("Ambulance02", 5.2, 2.0, 2.4, (240, 220, 60), (220, 40, 40)),
    "Sedan": lambda: vehicle("Sedan", 4.5, 1.8, 1.4, (150, 40, 40), (60, 70, 90)),
    "Hatchback": lambda: vehicle("Hatchback", 3.8, 1.7, 1.5, (60, 120, 170), (60, 70, 90)),
    "Van": lambda: vehicle("Van", 5.0, 2.0, 2.2, (200, 200, 190), (60, 70, 90)),
}


def tank():
    model = vehicle("Tank", 7.0, 3.2, 1.6, (74, 86, 56), (74, 86, 56))
    model.box((-1.2, -1.0, 1.6), (1.2, 1.0, 2.3), (64, 76, 48))
    model.box((1.2, -0.12, 1.8), (4.5, 0.12, 2.0), (54, 64, 40))
    return model


def animation(name):
    model = Model(name)
    people = (120, 90, 70)
    if name.startswith("Pallbearers"):
        walking = name == "PallbearersWalk"
        dropped = "Dropped" in name
        holder = bob(model, 0.1, 0.8) if walking else None
        coffin_z = 0.0 if dropped else 1.2
        for x in (-1.0, 1.0):
            for y in (-0.6, 0.6):
                figure(model, x, y, (40, 40, 40), holder)
        model.box((-1.1, -0.35, coffin_z), (1.1, 0.35, coffin_z + 0.5), (100, 64, 40), holder)
        if name == "PallbearersDeadDropped":
            figure(model, 0.0, 1.4, (180, 180, 170), lying=True)
    elif name == "Wood Blockade":
        for i, y in enumerate((-3, -1.5, 0, 1.5, 3)):
            model.box((-0.3, y - 0.7, 0), (0.3, y + 0.7, 1.0 + 0.2 * (i % 2)), (120, 84, 48))
    elif name == "News Crew":
        mover = bob(model, 0.08, 1.2)
        figure(model, 0, 0, (60, 60, 90), mover)
        figure(model, 1.0, 0.6, (140, 60, 60), mover)
        model.box((0.1, -0.1, 1.4), (0.5, 0.1, 1.65), (30, 30, 30), mover)
    elif name in ("Male Movement Leader", "Female Movement Leader", "Male Dictator", "Female Dictator"):
        colour = {"Male Movement Leader": (200, 120, 40), "Female Movement Leader": (200, 60, 120),
                  "Male Dictator": (50, 60, 50), "Female Dictator": (90, 30, 40)}[name]
        mover = model.mover([(0, (0, 0, 0)), (0.5, (0, 0, 0.12)), (1.0, (0, 0, 0))], 1.0)
        figure(model, 0, 0, colour, mover)
        model.box((0.1, 0.25, 1.2), (0.3, 0.4, 1.9), (222, 184, 150), mover)
    elif name == "Rock Band":
        model.box((-3, -2, 0), (3, 2, 1.0), (50, 50, 56))
        mover = bob(model, 0.2, 0.5)
        for i, y in enumerate((-1.2, 0, 1.2)):
            figure(model, 0.5 * (i % 2), y, (160 - 40 * i, 50, 50 + 50 * i), mover)
        for m in model.movers:
            m["keys"] = [(t, (p[0], p[1], p[2] + UNITS_PER_METRE)) for t, p in m["keys"]]
    elif name == "Stage":
        model.box((-4, -3, 0), (4, 3, 1.0), (70, 60, 50))
        model.box((-4, -3.2, 1.0), (-3.6, 3.2, 4.0), (40, 40, 40))
    elif name == "Podium":
        model.box((-1.5, -2, 0), (1.5, 2, 0.6), (110, 80, 50))
        model.box((0.4, -0.4, 0.6), (0.8, 0.4, 1.7), (140, 100, 60))
    elif name == "FiringSquad":
        mover = model.mover([(0, (0, 0, 0)), (0.2, (-0.1, 0, 0)), (2.0, (0, 0, 0))], 2.0)
        for y in (-2.4, -1.2, 0, 1.2, 2.4):
            figure(model, 0, y, (84, 96, 64), mover)
            model.box((0.15, y + 0.05, 1.15), (1.1, y + 0.15, 1.25), (30, 30, 30), mover)
    elif name.startswith("BloodPool_"):
        size = 0.4 + 0.25 * int(name[-2:])
        model.box((-size, -size * 0.8, 0), (size, size * 0.8, 0.02), (120, 10, 12))
    elif name == "Police Blockade B02":
        for y in (-3, -1.5, 0, 1.5, 3):
            figure(model, 0, y, (40, 62, 120))
            model.box((0.2, y - 0.45, 0.2), (0.3, y + 0.45, 1.4), (160, 170, 180))
    elif name.startswith("BuildingSmokeLow"):
        variant = int(name[-2:])
        grey = (90 + 20 * variant,) * 3
        for i in range(3):
            start = i / 3.0
            # Each puff rises to the top and starts again at the bottom,
            # a third of the way apart.
            drift = 0.4 * variant
            if i == 0:
                keys = [(0, (0, 0, 0)), (3.0, (drift, 0, 6.0))]
            else:
                top = 3.0 * (1 - start)
                keys = [(0, (drift * start, 0, 6.0 * start)), (top, (drift, 0, 6.0)), (top + 0.01, (0, 0, 0)),
                        (3.0, (drift * start, 0, 6.0 * start))]
            puff = model.mover(keys, 3.0)
            half = 0.6 + 0.2 * variant - 0.1 * i
            model.box((-half, -half, 0), (half, half, 2 * half), grey, puff)
    else:
        raise SystemExit("no model for animation %s" % name)
    return model


def read_csv(path):
    rows = [line.rstrip("\r\n").split(",") for line in open(path, encoding="ascii") if line.strip()]
    header = rows[0]
    return header, [dict(zip(header, row)) for row in rows[1:]]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temp = path + ".tmp"
    with open(temp, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    os.replace(temp, path)


def build(nifscene, source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    result = subprocess.run([nifscene, "build", source, target], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("nifscene build %s: exit %d %s" % (source, result.returncode, result.stderr))


def main(argv):
    if len(argv) != 4 or argv[1].startswith("-"):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    nifscene, work, out = argv[1:]
    jobs = []
    # Characters: one sequence file per look and sequence, one template each.
    for look_name, look in LOOKS.items():
        for name, moving, pose in SEQUENCES:
            source = os.path.join(work, "Characters", "%s_%s.txt" % (look_name, name))
            write(source, sequence_text(name, look, pose, MOVING_FRAMES if moving else 1))
            jobs.append((source, os.path.join(out, "Characters", "HIGH", "%s_%s.nif" % (look_name, name))))
    _, characters = read_csv(os.path.join(SAMPLE, "Characters.csv"))
    for row in characters:
        name = row["Filename"]
        look_name = "Uniform" if name in UNIFORMED else "Civilian"
        source = os.path.join(work, "Characters", name + ".txt")
        write(source, template_text(name, look_name))
        jobs.append((source, os.path.join(out, "Characters", "HIGH", name + ".chf")))
    _, vehicles = read_csv(os.path.join(SAMPLE, "Vehicles.csv"))
    for row in vehicles:
        source = os.path.join(work, "Vehicles", row["Filename"] + ".txt")
        write(source, VEHICLES[row["Name"]]().text())
        jobs.append((source, os.path.join(out, "Vehicles", row["Filename"] + ".nif")))
    _, animations = read_csv(os.path.join(SAMPLE, "Animations.csv"))
    for row in animations:
        base = os.path.splitext(row["Filename"])[0]
        source = os.path.join(work, "Animations", base + ".txt")
        write(source, animation(row["Name"]).text())
        jobs.append((source, os.path.join(out, "Animations", row["Filename"])))
    for source, target in jobs:
        build(nifscene, source, target)
    for folder in ("Characters", "Vehicles", "Animations"):
        shutil.copyfile(os.path.join(SAMPLE, folder + ".csv"), os.path.join(out, folder, folder + ".csv"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
