#!/usr/bin/env python3
"""Makes the sample crowd data from the tables in sample/: the characters'
actor templates (HIGH/<Filename>.chf) and their sequence files, baked by
crowdtool actor from one jointed figure in two looks (32 x 32 cells, 8
directions down the atlas, 4 frames when moving, 1 when still), and box
models for the vehicles and the animated objects, each in its own file with
its own node names. The figure, the actor specs and the nifscene texts go to
a work folder, the tables and built files to OUTDIR.

    python3 tools/crowdtool/make_crowd_data.py NIFSCENE CROWDTOOL WORKDIR OUTDIR
"""
import math
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "sample")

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

# Looks share sequence files: plain clothes and uniforms, the figure's
# materials tinted.
LOOKS = {
    "Civilian": {"skin": (222, 184, 150), "hair": (70, 48, 30), "shirt": (170, 92, 60), "trousers": (60, 64, 84),
                 "shoes": (40, 32, 28)},
    "Uniform": {"skin": (222, 184, 150), "hair": (24, 30, 52), "shirt": (40, 62, 120), "trousers": (30, 36, 60),
                "shoes": (20, 20, 22)},
}
UNIFORMED = {"Soldier 01", "Soldier 02", "Riot Cop Shield", "Riot Cop Rifle", "Cop"}


def fmt(value):
    text = "%.6f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


# --- The jointed figure

# Bones: name, parent, place in metres relative to the parent. The figure
# faces +x with +z up; y is its left.
BONES = [
    ("Pelvis", None, (0, 0, 0.95)),
    ("Chest", "Pelvis", (0, 0, 0.45)),
    ("Head", "Chest", (0, 0, 0.1)),
    ("ShoulderR", "Chest", (0, -0.2, -0.02)),
    ("ElbowR", "ShoulderR", (0, 0, -0.29)),
    ("ShoulderL", "Chest", (0, 0.2, -0.02)),
    ("ElbowL", "ShoulderL", (0, 0, -0.29)),
    ("HipR", "Pelvis", (0, -0.1, 0)),
    ("KneeR", "HipR", (0, 0, -0.45)),
    ("HipL", "Pelvis", (0, 0.1, 0)),
    ("KneeL", "HipL", (0, 0, -0.45)),
]
# The sign a hand can hold: hidden (scale 0) unless a pose shows it; its pole
# runs along the forearm's +x from the hand.
SIGN_HAND = (0, 0, -0.26)

# Skinned parts: material, bone, box from lo to hi in metres (bind pose).
PARTS = [
    ("trousers", "Pelvis", (-0.11, -0.19, 0.84), (0.11, 0.19, 1.0)),
    ("trousers", "HipR", (-0.08, -0.18, 0.49), (0.08, -0.02, 0.95)),
    ("trousers", "KneeR", (-0.07, -0.17, 0.07), (0.07, -0.03, 0.5)),
    ("trousers", "HipL", (-0.08, 0.02, 0.49), (0.08, 0.18, 0.95)),
    ("trousers", "KneeL", (-0.07, 0.03, 0.07), (0.07, 0.17, 0.5)),
    ("shoes", "KneeR", (-0.07, -0.17, 0), (0.17, -0.03, 0.07)),
    ("shoes", "KneeL", (-0.07, 0.03, 0), (0.17, 0.17, 0.07)),
    ("shirt", "Chest", (-0.12, -0.2, 1.0), (0.12, 0.2, 1.47)),
    ("shirt", "ShoulderR", (-0.06, -0.29, 1.1), (0.06, -0.17, 1.45)),
    ("shirt", "ElbowR", (-0.05, -0.28, 0.86), (0.05, -0.18, 1.12)),
    ("shirt", "ShoulderL", (-0.06, 0.17, 1.1), (0.06, 0.29, 1.45)),
    ("shirt", "ElbowL", (-0.05, 0.18, 0.86), (0.05, 0.28, 1.12)),
    ("skin", "Head", (-0.05, -0.05, 1.46), (0.05, 0.05, 1.53)),
    ("skin", "Head", (-0.1, -0.09, 1.52), (0.1, 0.09, 1.75)),
    ("skin", "ElbowR", (-0.05, -0.27, 0.77), (0.05, -0.19, 0.86)),
    ("skin", "ElbowL", (-0.05, 0.19, 0.77), (0.05, 0.27, 0.86)),
    ("hair", "Head", (-0.11, -0.1, 1.7), (0.08, 0.1, 1.79)),
    ("hair", "Head", (-0.12, -0.1, 1.55), (-0.07, 0.1, 1.72)),
]
MATERIALS = ["skin", "hair", "shirt", "trousers", "shoes"]
SIGN_PARTS = [
    ("pole", (0, -0.02, -0.02), (0.62, 0.02, 0.02)),
    ("board", (0.34, -0.3, -0.02), (0.66, 0.3, 0.02)),
]
SIGN_COLOURS = {"pole": (110, 80, 50), "board": (240, 236, 220)}


def bone_world(name):
    """A bone's place in the bind pose (no bone turns there)."""
    for bone, parent, offset in BONES:
        if bone == name:
            base = bone_world(parent) if parent else (0, 0, 0)
            return tuple(base[i] + offset[i] for i in range(3))
    raise KeyError(name)


def box_faces(lo, hi):
    ax, ay, az = lo
    bx, by, bz = hi
    return [
        ([(ax, ay, az), (bx, ay, az), (bx, ay, bz), (ax, ay, bz)], (0, -1, 0)),
        ([(bx, ay, az), (bx, by, az), (bx, by, bz), (bx, ay, bz)], (1, 0, 0)),
        ([(bx, by, az), (ax, by, az), (ax, by, bz), (bx, by, bz)], (0, 1, 0)),
        ([(ax, by, az), (ax, ay, az), (ax, ay, bz), (ax, by, bz)], (-1, 0, 0)),
        ([(ax, ay, bz), (bx, ay, bz), (bx, by, bz), (ax, by, bz)], (0, 0, 1)),
        ([(ax, by, az), (bx, by, az), (bx, ay, az), (ax, ay, az)], (0, 0, -1)),
    ]


def mesh(boxes):
    """Vertices (units), normals, triangles and each vertex's tag for boxes
    given as (tag, lo, hi) in metres."""
    vertices, normals, triangles, tags = [], [], [], []
    for tag, lo, hi in boxes:
        for quad, normal in box_faces(lo, hi):
            base = len(vertices)
            vertices += [tuple(c * UNITS_PER_METRE for c in v) for v in quad]
            normals += [normal] * 4
            tags += [tag] * 4
            triangles += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return vertices, normals, triangles, tags


def bound_of(points):
    lo = [min(p[i] for p in points) for i in range(3)]
    hi = [max(p[i] for p in points) for i in range(3)]
    centre = [(lo[i] + hi[i]) / 2 for i in range(3)]
    radius = max(sum((p[i] - centre[i]) ** 2 for i in range(3)) ** 0.5 for p in points) * 1.0001
    return "bound %s %s %s %s" % (fmt(centre[0]), fmt(centre[1]), fmt(centre[2]), fmt(radius))


def node_lines(label, name, place, children, controller="-1", scale=1, properties=""):
    return [
        "object %s NiNode" % label,
        '  text "%s"  links  link %s' % (name, controller),
        "  u16 16  point3 %s %s %s  matrix3 1 0 0 0 1 0 0 0 1  f32 %s" % (tuple(fmt(c) for c in place) + (fmt(scale),)),
        "  links %s  link -1" % properties,
        "  links " + " ".join(children),
        "  links",
    ]


def shape_lines(label, material, colour, vertices, normals, triangles, skin=None):
    r, g, b = (c / 255.0 for c in colour)
    lines = [
        "object %s NiTriShape" % label,
        '  text "%s"  links  link -1' % label,
        "  u16 16  point3 0 0 0  matrix3 1 0 0 0 1 0 0 0 1  f32 1",
        "  links %sMat  link -1  link %sData  link %s  bool 0" % (label, label, skin or "-1"),
        "object %sData NiTriShapeData" % label,
        "  u32 0  u16 %d  u8 0  u8 0  bool 1" % len(vertices),
    ]
    lines += ["  point3 %s %s %s" % tuple(fmt(c) for c in v) for v in vertices]
    lines.append("  u16 0  bool 1")
    lines += ["  point3 %s %s %s" % tuple(fmt(c) for c in n) for n in normals]
    lines.append("  " + bound_of(vertices))
    lines.append("  bool 0  u16 0x0000  u16 %d  u32 %d  bool 1" % (len(triangles), 3 * len(triangles)))
    lines += ["  u16 %d  u16 %d  u16 %d" % t for t in triangles]
    lines.append("  u16 0")
    lines += [
        "object %sMat NiMaterialProperty" % label,
        '  text "%s"  links  link -1' % material,
        "  color %s %s %s  color %s %s %s  color 0 0 0  color 0 0 0" % tuple(fmt(c) for c in (r, g, b, r, g, b)),
        "  f32 10  f32 1",
    ]
    return lines


# Poses: name -> (length in seconds, {bone: keys}); keys are (time, x, y, z)
# turns in degrees about the bone's axes, or for the pelvis also a lift in
# metres as a fifth value. A limb hanging down swings forward with a turn
# of -y; the body leans forward with +y; the right arm goes out with -x.
def swing(amplitude, offset=0.0, phase=0.0, axis=1):
    keys = []
    for i in range(5):
        t = i / 4.0
        value = offset + amplitude * math.sin(2 * math.pi * (t + phase))
        angles = [0.0, 0.0, 0.0]
        angles[axis] = value
        keys.append((t,) + tuple(angles))
    return keys


def hold(x=0.0, y=0.0, z=0.0, lift=None):
    return [(0.0, x, y, z) + (() if lift is None else (lift,))]


def between(a, b, axis=1):
    """Out and back: a at the start and the end, b half way."""
    keys = []
    for t, value in ((0.0, a), (0.5, b), (1.0, a)):
        angles = [0.0, 0.0, 0.0]
        angles[axis] = value
        keys.append((t,) + tuple(angles))
    return keys


def walk_legs(amplitude, knee):
    return {
        "HipR": swing(-amplitude), "HipL": swing(amplitude),
        "KneeR": swing(knee / 2, knee / 2, 0.25), "KneeL": swing(knee / 2, knee / 2, 0.75),
    }


def arms_down():
    return {"ShoulderR": hold(x=-6), "ShoulderL": hold(x=6), "ElbowR": hold(y=-8), "ElbowL": hold(y=-8)}


def sign_arm(wave=0.0):
    return {"ShoulderR": hold(y=-20, x=-5), "ElbowR": between(-70, -70 - wave) if wave else hold(y=-70),
            "Sign": "show"}


def make_poses():
    poses = {}
    walk = walk_legs(25, 30)
    walk.update({"ShoulderR": swing(20), "ShoulderL": swing(-20), "ElbowR": hold(y=-15), "ElbowL": hold(y=-15)})
    poses["walk"] = (1.0, walk)
    run = walk_legs(40, 70)
    run.update({"ShoulderR": swing(40), "ShoulderL": swing(-40), "ElbowR": hold(y=-80), "ElbowL": hold(y=-80),
                "Chest": hold(y=12)})
    poses["run"] = (1.0, run)
    poses["stand"] = (0.0, arms_down())
    sit = arms_down()
    sit.update({"Pelvis": hold(lift=-0.45), "HipR": hold(y=-90), "HipL": hold(y=-90), "KneeR": hold(y=90),
                "KneeL": hold(y=90), "ElbowR": hold(y=-40), "ElbowL": hold(y=-40)})
    poses["sit"] = (0.0, sit)
    ground = arms_down()
    ground["Pelvis"] = hold(y=-90, lift=-0.8)
    poses["ground"] = (0.0, ground)
    fist = arms_down()
    fist.update({"ShoulderR": between(-120, -170), "ElbowR": between(-100, -10)})
    poses["fist"] = (1.0, fist)
    fists = dict(fist)
    fists.update({"ShoulderL": between(-120, -170), "ElbowL": between(-100, -10)})
    poses["fists"] = (1.0, fists)
    clap = {"ShoulderR": hold(y=-50), "ShoulderL": hold(y=-50), "ElbowR": between(-60, -80, axis=1),
            "ElbowL": between(-60, -80, axis=1)}
    clap["ShoulderR"] = [(0.0, 0, -50, -25), (0.5, 0, -50, -5), (1.0, 0, -50, -25)]
    clap["ShoulderL"] = [(0.0, 0, -50, 25), (0.5, 0, -50, 5), (1.0, 0, -50, 25)]
    poses["clap"] = (1.0, clap)
    poses["cross"] = (0.0, {"ShoulderR": hold(y=-25, z=-20), "ShoulderL": hold(y=-25, z=20),
                            "ElbowR": hold(y=-95, z=-10), "ElbowL": hold(y=-95, z=10)})
    poses["hips"] = (0.0, {"ShoulderR": hold(x=-45), "ShoulderL": hold(x=45), "ElbowR": hold(x=100),
                           "ElbowL": hold(x=-100)})
    sign = arms_down()
    sign.update(sign_arm())
    poses["sign"] = (0.0, sign)
    walksign = dict(walk)
    walksign.update(sign_arm(15))
    poses["walksign"] = (1.0, walksign)
    throw = arms_down()
    throw.update({"ShoulderR": between(-200, -70), "ElbowR": between(-70, -5), "Chest": between(-8, 14)})
    poses["throw"] = (1.0, throw)
    return poses


def key_lines(label, keys, bone):
    """The transform data of one bone's keys: Euler turns, the pelvis's lift
    as its translation, the sign's scale."""
    lines = ["object %s NiTransformData" % label]
    if keys == "show":
        lines += ["  u32 0", "  u32 0", "  u32 1 u32 1 f32 0 f32 1"]
        return lines
    tracks = []
    for axis in range(3):
        values = [(k[0], math.radians(k[1 + axis])) for k in keys]
        if all(abs(v) < 1e-9 for _t, v in values):
            tracks.append("    u32 0")
        else:
            tracks.append("    u32 %d u32 1 " % len(values) + " ".join(
                "f32 %s f32 %s" % (fmt(t), fmt(v)) for t, v in values))
    lines.append("  u32 1 u32 4")
    lines += tracks
    lifts = [k for k in keys if len(k) > 4]
    if lifts:
        place = bone_world(bone)
        lines.append("  u32 %d u32 1 " % len(lifts) + " ".join(
            "f32 %s point3 %s %s %s" % (fmt(k[0]), fmt(place[0] * UNITS_PER_METRE), fmt(place[1] * UNITS_PER_METRE),
                                        fmt((place[2] + k[4]) * UNITS_PER_METRE)) for k in lifts))
    else:
        lines.append("  u32 0")
    lines.append("  u32 0")
    return lines


def figure_text():
    """The jointed figure: bones, skinned parts by material, the sign, and a
    controller manager with one sequence per pose."""
    lines = [
        "# The crowd's jointed figure, facing +x with +z up, in city units.",
        "# Written by tools/crowdtool/make_crowd_data.py.",
        "version 10.2.0.0",
        "userversion 0",
    ]
    children = {name: [] for name, _p, _o in BONES}
    top = []
    for name, parent, _offset in BONES:
        (children[parent] if parent else top).append(name)
    children["ElbowR"].append("Sign")
    shapes = ["Skin%s" % m.capitalize() for m in MATERIALS]
    lines += node_lines("Root", "Figure", (0, 0, 0), top + shapes, controller="Manager")
    for name, parent, offset in BONES:
        lines += node_lines(name, name, tuple(c * UNITS_PER_METRE for c in offset), children[name])
    lines += node_lines("Sign", "Sign", tuple(c * UNITS_PER_METRE for c in SIGN_HAND), ["SignPole", "SignBoard"],
                        scale=0)
    for part, lo, hi in SIGN_PARTS:
        vertices, normals, triangles, _tags = mesh([(part, lo, hi)])
        lines += shape_lines("Sign" + part.capitalize(), part, SIGN_COLOURS[part], vertices, normals, triangles)
    bone_names = [name for name, _p, _o in BONES]
    for material, shape in zip(MATERIALS, shapes):
        boxes = [(bone, lo, hi) for m, bone, lo, hi in PARTS if m == material]
        vertices, normals, triangles, tags = mesh(boxes)
        used = [b for b in bone_names if b in tags]
        lines += shape_lines(shape, material, (200, 200, 200), vertices, normals, triangles, skin=shape + "Inst")
        lines += [
            "object %sInst NiSkinInstance" % shape,
            "  link %sBones  link -1  link Root" % shape,
            "  links " + " ".join(used),
            "object %sBones NiSkinData" % shape,
            "  matrix3 1 0 0 0 1 0 0 0 1  point3 0 0 0  f32 1",
            "  u32 %d  bool 1" % len(used),
        ]
        for bone in used:
            place = tuple(c * UNITS_PER_METRE for c in bone_world(bone))
            mine = [i for i, t in enumerate(tags) if t == bone]
            local = [tuple(vertices[i][k] - place[k] for k in range(3)) for i in mine]
            lines.append("  matrix3 1 0 0 0 1 0 0 0 1  point3 %s %s %s  f32 1" % tuple(fmt(-c) for c in place))
            lines.append("  " + bound_of(local))
            lines.append("  u16 %d  " % len(mine) + "  ".join("u16 %d f32 1" % i for i in mine))
    # The manager, its multi-target controller over every moving node, one
    # sequence per pose, the texts the sequences name, the object palette.
    poses = make_poses()
    movers = bone_names + ["Sign"]
    palette = b""
    offsets = {}
    for name in movers + ["NiTransformController"]:
        offsets[name] = len(palette)
        palette += name.encode("ascii") + b"\0"
    labels = ["Pose%s" % p.capitalize() for p in poses]
    lines += [
        "object Manager NiControllerManager",
        "  link Targets  u16 0x000C  f32 1  f32 0  f32 0  f32 1  link Root",
        "  u8 0  u32 %d  " % len(poses) + "  ".join("link %s" % l for l in labels) + "  link Objects",
        "object Targets NiMultiTargetTransformController",
        "  link -1  u16 0x002C  f32 1  f32 0  f32 0  f32 1  link Root",
        "  u16 %d  " % len(movers) + "  ".join("link %s" % m for m in movers),
        "object Names NiStringPalette",
        "  u32 %d  bytes %s  u32 %d" % (len(palette), palette.hex(), len(palette)),
        "object Objects NiDefaultAVObjectPalette",
        "  link Root  u32 %d  " % (len(movers) + 1) + "  ".join(
            'text "%s"  link %s' % (m, m) for m in ["Figure"] + movers).replace('link Figure', 'link Root'),
    ]
    for (pose, (length, bones)), label in zip(poses.items(), labels):
        items = []
        for bone, keys in bones.items():
            key_label = "%s%sKeys" % (label, bone)
            lines_i = [
                "object %s%s NiTransformInterpolator" % (label, bone),
                "  point3 #xff7fffff #xff7fffff #xff7fffff  f32 #xff7fffff f32 #xff7fffff f32 #xff7fffff "
                "f32 #xff7fffff  f32 #xff7fffff  link %s" % key_label,
            ]
            items.append((bone, lines_i + key_lines(key_label, keys, bone)))
        lines += [
            "object %s NiControllerSequence" % label,
            '  text "%s"  u32 %d  u32 0' % (pose, len(items)),
        ]
        lines += ["  link %s%s  link Targets  link Names  i32 %d  i32 -1  i32 %d  i32 -1  i32 -1" %
                  (label, bone, offsets[bone], offsets["NiTransformController"]) for bone, _l in items]
        lines.append('  f32 1  link -1  u32 0  f32 1  f32 0  f32 0  f32 %s  link Manager  text "Figure"  link Names'
                     % fmt(length))
        for _bone, item_lines in items:
            lines += item_lines
    lines.append("top Root")
    return "\n".join(lines) + "\n"


def spec_text(look_name, look, templates):
    lines = [
        "# The %s look of the crowd's figure, baked by crowdtool actor." % look_name,
        "# Written by tools/crowdtool/make_crowd_data.py.",
        "figure Figure.txt",
        "files %s" % look_name,
        "pixel %s" % fmt(PIXEL_SIZE),
    ]
    lines += ["tint %s %d %d %d" % ((material,) + tuple(colour)) for material, colour in look.items()]
    for name, moving, pose in SEQUENCES:
        lines.append("sequence %s %s %d 0 %s" % (name, pose, MOVING_FRAMES if moving else 1, "1" if moving else "0"))
    lines += ["template %s" % name for name in templates]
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
        if dropped:
            # The coffin set down, the bearers kneeling close by: the
            # square it blocks leaves the cordon and its detainees room.
            model.box((-1.0, -0.3, 0), (1.0, 0.3, 0.45), (100, 64, 40))
            for x in (-0.6, 0.6):
                for y in (-0.5, 0.5):
                    figure(model, x, y, (40, 40, 40), scale=0.65)
            if name == "PallbearersDeadDropped":
                figure(model, 0.0, -0.9, (180, 180, 170), scale=0.8, lying=True)
        else:
            for x in (-1.0, 1.0):
                for y in (-0.6, 0.6):
                    figure(model, x, y, (40, 40, 40), holder)
            model.box((-1.1, -0.35, 1.2), (1.1, 0.35, 1.7), (100, 64, 40), holder)
    elif name == "Wood Blockade":
        # A trestle about 1.2 m wide, planks along x: the square it blocks
        # leaves room for the people a scene puts beside it.
        for z in (0.55, 0.8):
            model.box((-0.6, -0.04, z), (0.6, 0.04, z + 0.15), (200, 150, 60))
        for x in (-0.5, 0.5):
            model.box((x - 0.05, -0.2, 0), (x + 0.05, 0.2, 0.9), (90, 62, 36))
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
        # A low platform kept inside the square its scenes leave free.
        model.box((-1.5, -1.2, 0), (1.5, 1.2, 0.6), (70, 60, 50))
        model.box((-1.0, -1.0, 0.6), (1.0, 1.0, 0.65), (40, 40, 40))
    elif name == "Podium":
        model.box((-0.7, -0.7, 0), (0.7, 0.7, 0.4), (110, 80, 50))
        model.box((0.2, -0.3, 0.4), (0.6, 0.3, 1.5), (140, 100, 60))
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


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("%s: exit %d %s" % (" ".join(command), result.returncode, result.stderr))


def main(argv):
    if len(argv) != 5 or argv[1].startswith("-"):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    nifscene, crowdtool, work, out = argv[1:]
    jobs = []
    # Characters: one figure, baked once per look into its sequence files
    # and the templates of the characters wearing it.
    _, characters = read_csv(os.path.join(SAMPLE, "Characters.csv"))
    write(os.path.join(work, "Characters", "Figure.txt"), figure_text())
    high = os.path.join(out, "Characters", "HIGH")
    os.makedirs(high, exist_ok=True)
    for look_name, look in LOOKS.items():
        wearing = [row["Filename"] for row in characters if (row["Filename"] in UNIFORMED) == (look_name == "Uniform")]
        spec = os.path.join(work, "Characters", look_name + ".txt")
        write(spec, spec_text(look_name, look, wearing))
        run([crowdtool, "actor", spec, high])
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
