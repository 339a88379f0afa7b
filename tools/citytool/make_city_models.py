#!/usr/bin/env python3
"""Writes the model texts of the city's tiles (sample/models/<Tile>.txt,
nifscene's text form) from the tile texts (sample/tiles/<Tile>.txt):
ground slabs coloured by ground kind, boxes for buildings (intact, damaged,
destroyed), a graffiti panel with a texturing slot, a basin for the fountain
and empty nodes for the scene markers.

    python3 tools/citytool/make_city_models.py [OUTDIR]
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "sample")

# Ground colours by ground kind (no-walk, sidewalk, crosswalk, road, door,
# water, beach, bank, grass, rough).
KIND_COLOURS = {
    1: (0.52, 0.49, 0.45),
    2: (0.74, 0.72, 0.68),
    3: (0.93, 0.93, 0.90),
    4: (0.26, 0.26, 0.29),
    5: (0.48, 0.33, 0.20),
    6: (0.16, 0.36, 0.62),
    7: (0.86, 0.79, 0.56),
    8: (0.56, 0.51, 0.43),
    9: (0.32, 0.60, 0.26),
    10: (0.46, 0.41, 0.31),
}

# Grounds face the sun square on: their materials are darker so that, lit,
# they show about their colour.
GROUND_SHADE = 0.6

# Per building tile: wall colour, roof colour and the intact height (the
# tile's height when left out).
BUILDING_LOOKS = {
    "Block": ((0.80, 0.72, 0.58), (0.62, 0.24, 0.18), None),
    "Hall": ((0.70, 0.72, 0.76), (0.26, 0.34, 0.52), None),
    "Palace": ((0.90, 0.86, 0.74), (0.78, 0.62, 0.20), None),
    "Prison": ((0.46, 0.46, 0.48), (0.30, 0.30, 0.32), None),
    "LibertySquare": ((0.58, 0.40, 0.26), (0.66, 0.20, 0.16), 2.0),
}
DEFAULT_LOOK = ((0.78, 0.74, 0.66), (0.50, 0.30, 0.24), None)
RUBBLE = (0.40, 0.38, 0.36)
GRAFFITI = (0.95, 0.95, 0.95)
BASIN = ((0.70, 0.70, 0.72), KIND_COLOURS[6])


def fmt(value):
    text = "%.6f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


# --- Reading the tile texts (only what the models need)

def read_tile(path):
    """The variants' cells and objects of one tile text."""
    variants = []
    cell = None
    obj = None
    extents = None
    for raw in open(path, encoding="ascii"):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        key = words[0]
        if key == "variant":
            variants.append({"cells": [], "objects": [], "extents": None})
            cell = obj = None
        elif not variants:
            continue
        elif key == "extents" and cell is None:
            variants[-1]["extents"] = [float(w) for w in words[1:7]]
        elif key == "cell":
            cell = {"extents": None, "ground": None, "items": None, "rects": []}
            variants[-1]["cells"].append(cell)
            obj = None
        elif key == "section":
            cell = obj = None
        elif key == "extents" and cell is not None:
            cell["extents"] = [float(w) for w in words[1:7]]
        elif key == "ground" and cell is not None:
            cell["ground"] = re.match(r'ground "(.*)"', line).group(1)
        elif key == "items" and cell is not None:
            cell["items"] = [int(w) for w in words[1:4]]
        elif key == "rect" and cell is not None:
            cell["rects"].append([int(w) for w in words[1:6]])
        elif key == "object":
            obj = {"name": re.match(r'object "(.*)"', line).group(1), "flags": [], "state": 0, "base": None,
                   "position": (0.0, 0.0, 0.0)}
            variants[-1]["objects"].append(obj)
            cell = None
        elif key in ("building", "road"):
            cell = obj = None
        elif obj is not None and key == "flags":
            obj["flags"] = words[1:]
        elif obj is not None and key == "state":
            obj["state"] = int(words[1])
        elif obj is not None and key == "position":
            obj["position"] = tuple(float(w) for w in words[1:4])
        elif obj is not None and key == "base":
            obj["base"] = re.match(r'base "(.*)"', line).group(1)
    return variants


def cell_kinds(cell):
    rows, cols, fill = cell["items"]
    grid = [[fill] * cols for _ in range(rows)]
    for row, col, nrows, ncols, value in cell["rects"]:
        for r in range(max(row, 0), min(row + nrows, rows)):
            for c in range(max(col, 0), min(col + ncols, cols)):
                grid[r][c] = value
    return grid


def kind_rectangles(grid):
    """The grid as non-overlapping rectangles of one kind (x, y, w, h, kind):
    runs along each row, merged downwards while they match."""
    rows = len(grid)
    cols = len(grid[0]) if rows else 0
    open_runs = {}
    done = []
    for r in range(rows + 1):
        runs = []
        if r < rows:
            c = 0
            while c < cols:
                start = c
                while c < cols and grid[r][c] == grid[r][start]:
                    c += 1
                runs.append((start, c - start, grid[r][start]))
        now = {}
        for run in runs:
            if run in open_runs:
                now[run] = open_runs.pop(run)
            else:
                now[run] = r
        for (x, w, kind), top in open_runs.items():
            done.append((x, top, w, r - top, kind))
        open_runs = now
    return sorted(done, key=lambda q: (q[1], q[0]))


# --- Shapes: lists of (colour, vertices, normals, triangles[, uvs])

class Mesh:
    def __init__(self, colour, textured=False, coloured_vertices=False):
        self.colour = colour
        self.textured = textured
        # The city draws its grounds in one batch lit by vertex colour
        # alone; other models use their materials.
        self.coloured_vertices = coloured_vertices
        self.vertices = []
        self.normals = []
        self.uvs = []
        self.triangles = []

    def quad(self, corners, normal):
        """Four corners counter-clockwise seen from the side the normal
        points to."""
        base = len(self.vertices)
        self.vertices.extend(corners)
        self.normals.extend([normal] * 4)
        self.uvs.extend([(0, 1), (1, 1), (1, 0), (0, 0)])
        self.triangles.append((base, base + 1, base + 2))
        self.triangles.append((base, base + 2, base + 3))


def ground_meshes(cells):
    by_kind = {}
    for cell in cells:
        x0, y0 = cell["extents"][0], cell["extents"][1]
        for x, y, w, h, kind in kind_rectangles(cell_kinds(cell)):
            mesh = by_kind.setdefault(kind, Mesh(KIND_COLOURS.get(kind, (0.5, 0.5, 0.5)), coloured_vertices=True))
            ax, ay, bx, by = x0 + x, y0 + y, x0 + x + w, y0 + y + h
            mesh.quad([(ax, ay, 0), (bx, ay, 0), (bx, by, 0), (ax, by, 0)], (0, 0, 1))
    return [by_kind[k] for k in sorted(by_kind)]


def box_meshes(box, height, wall, roof):
    ax, ay, bx, by = box
    walls = Mesh(wall)
    walls.quad([(ax, ay, 0), (bx, ay, 0), (bx, ay, height), (ax, ay, height)], (0, -1, 0))
    walls.quad([(bx, ay, 0), (bx, by, 0), (bx, by, height), (bx, ay, height)], (1, 0, 0))
    walls.quad([(bx, by, 0), (ax, by, 0), (ax, by, height), (bx, by, height)], (0, 1, 0))
    walls.quad([(ax, by, 0), (ax, ay, 0), (ax, ay, height), (ax, by, height)], (-1, 0, 0))
    top = Mesh(roof)
    top.quad([(ax, ay, height), (bx, ay, height), (bx, by, height), (ax, by, height)], (0, 0, 1))
    return [walls, top]


def building_box(variant):
    """The building's footprint in tile units: the no-walk rectangles wide
    enough to stand on, over every cell."""
    boxes = []
    for cell in variant["cells"]:
        x0, y0 = cell["extents"][0], cell["extents"][1]
        for row, col, nrows, ncols, value in cell["rects"]:
            if value == 1 and nrows >= 16 and ncols >= 16:
                boxes.append((x0 + col, y0 + row, x0 + col + ncols, y0 + row + nrows))
    if not boxes:
        return None
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def object_meshes(tile, variant, obj):
    flags = obj["flags"]
    if "VLTRGROUND" in flags:
        # A cell's ground stands at the cell's centre.
        cells = [c for c in variant["cells"] if c["ground"] == obj["name"]]
        if len(cells) != 1:
            raise SystemExit("%s: ground %s serves %d cells; each cell needs its own" % (tile, obj["name"], len(cells)))
        meshes = ground_meshes(cells)
        e = cells[0]["extents"]
        centre = ((e[0] + e[3]) / 2, (e[1] + e[4]) / 2, 0.0)
        for mesh in meshes:
            mesh.vertices = [tuple(v[i] - centre[i] for i in range(3)) for v in mesh.vertices]
        return meshes
    wall, roof, height = BUILDING_LOOKS.get(tile, DEFAULT_LOOK)
    box = building_box(variant)
    if height is None:
        height = variant["extents"][5] if variant["extents"] else 30.0
    if "VLTRBUILDING" in flags and box:
        if obj["state"] == 1:
            return box_meshes(box, round(height * 0.7, 3), tuple(v * 0.8 for v in wall), tuple(v * 0.7 for v in roof))
        if obj["state"] == 2:
            inset = (box[0] + 4, box[1] + 4, box[2] - 4, box[3] - 4)
            return box_meshes(inset, min(3.0, height), RUBBLE, RUBBLE)
        return box_meshes(box, height, wall, roof)
    if "VLTRGRAFFITI" in flags and box:
        # A panel just in front of the south wall, its lower half.
        mid = (box[0] + box[2]) / 2
        y = box[1] - 0.25
        panel = Mesh(GRAFFITI, textured=True)
        low, high = min(1.0, height / 4), max(height / 2, 1.5)
        half = min(10.0, (box[2] - box[0]) / 3)
        panel.quad([(mid - half, y, low), (mid + half, y, low), (mid + half, y, high), (mid - half, y, high)], (0, -1, 0))
        return [panel]
    if "VLTRLANDSCAPE" in flags and variant["cells"]:
        cell = variant["cells"][0]
        box = None
        for row, col, nrows, ncols, value in cell["rects"]:
            if value == 1:
                box = (col, row, col + ncols, row + nrows)
        if box:
            return box_meshes(box, 3.0, BASIN[0], BASIN[1])
    return []


# --- Writing nifscene's text form

def node_lines(label, name, children, extra=None):
    return [
        "object %s NiNode" % label,
        '  text "%s"' % name,
        "  links " + (extra or ""),
        "  link -1",
        "  u16 16",
        "  point3 0 0 0",
        "  matrix3 1 0 0 0 1 0 0 0 1",
        "  f32 1",
        "  links",
        "  link -1",
        "  links " + " ".join(children),
        "  links",
    ]


def bound_of(points):
    lo = [min(p[i] for p in points) for i in range(3)]
    hi = [max(p[i] for p in points) for i in range(3)]
    centre = [(lo[i] + hi[i]) / 2 for i in range(3)]
    radius = max(sum((p[i] - centre[i]) ** 2 for i in range(3)) ** 0.5 for p in points)
    return centre, radius * 1.0001


def mesh_lines(label, name, mesh):
    props = [label + "Mat"] + ([label + "Tex"] if mesh.textured else [])
    out = [
        "object %s NiTriShape" % label,
        '  text "%s"' % name,
        "  links",
        "  link -1",
        "  u16 16",
        "  point3 0 0 0",
        "  matrix3 1 0 0 0 1 0 0 0 1",
        "  f32 1",
        "  links " + " ".join(props),
        "  link -1",
        "  link %sData" % label,
        "  link -1",
        "  bool 0",
        "object %sData NiTriShapeData" % label,
        "  u32 0",
        "  u16 %d" % len(mesh.vertices),
        "  u8 0  u8 0",
        "  bool 1",
    ]
    out += ["  point3 %s %s %s" % tuple(fmt(v) for v in p) for p in mesh.vertices]
    out.append("  u16 %d" % (1 if mesh.textured else 0))
    out.append("  bool 1")
    out += ["  point3 %s %s %s" % tuple(fmt(v) for v in n) for n in mesh.normals]
    centre, radius = bound_of(mesh.vertices)
    out.append("  bound %s %s %s %s" % (fmt(centre[0]), fmt(centre[1]), fmt(centre[2]), fmt(radius)))
    if mesh.coloured_vertices:
        out.append("  bool 1")
        out += ["  colora %s %s %s 1" % tuple(fmt(c) for c in mesh.colour)] * len(mesh.vertices)
    else:
        out.append("  bool 0")
    if mesh.textured:
        out += ["  f32 %s  f32 %s" % (fmt(u), fmt(v)) for u, v in mesh.uvs]
    out.append("  u16 0x4000")
    out.append("  u16 %d" % len(mesh.triangles))
    out.append("  u32 %d" % (3 * len(mesh.triangles)))
    out.append("  bool 1")
    out += ["  u16 %d  u16 %d  u16 %d" % t for t in mesh.triangles]
    out.append("  u16 0")
    r, g, b = mesh.colour
    if mesh.coloured_vertices:
        r, g, b = r * GROUND_SHADE, g * GROUND_SHADE, b * GROUND_SHADE
    out += [
        "object %sMat NiMaterialProperty" % label,
        '  text ""',
        "  links",
        "  link -1",
        "  color %s %s %s" % (fmt(r), fmt(g), fmt(b)),
        "  color %s %s %s" % (fmt(r), fmt(g), fmt(b)),
        "  color 0 0 0",
        "  color %s %s %s" % (fmt(r * 0.35), fmt(g * 0.35), fmt(b * 0.35)),
        "  f32 10  f32 1",
    ]
    if mesh.textured:
        # No map yet: the graffiti texture goes into its base map.
        out += [
            "object %sTex NiTexturingProperty" % label,
            '  text ""  links  link -1',
            "  u32 2  u32 7",
            "  u8 0 u8 0 u8 0 u8 0 u8 0 u8 0 u8 0",
            "  u32 0",
        ]
    return out


def tile_models(tile, variants):
    """Each object name once, in the order the variants first give it,
    with the meshes of the first variant that holds it."""
    seen = []
    for variant in variants:
        for obj in variant["objects"]:
            if obj["name"] not in [s[0] for s in seen]:
                seen.append((obj["name"], variant, obj))
    lines = [
        "# The models of the tile %s: the catalog tag, then one entry per" % tile,
        "# model file. Written by tools/citytool/make_city_models.py.",
        "version 10.2.0.0",
        "userversion 0",
    ]
    lines += node_lines("Tag", "ZQNICAT0001$", [])
    entries = []
    for index, (name, variant, obj) in enumerate(seen, 1):
        meshes = object_meshes(tile, variant, obj)
        # Shapes are made in tile units; the model stands at its object's
        # position (a building at its centre, where scenes look for it).
        for mesh in meshes:
            mesh.vertices = [tuple(v[i] - obj["position"][i] for i in range(3)) for v in mesh.vertices]
        shapes = ["Shape%d_%d" % (index, i) for i in range(1, len(meshes) + 1)]
        lines += node_lines("Entry%d" % index, name + ".nif", ["Root%d" % index])
        # The city turns the materials of its models white for their
        # textures; these models have colours and no textures.
        props = "Props%d" % index if meshes else None
        lines += node_lines("Root%d" % index, name, shapes, props)
        if props:
            lines += ["object %s NiStringExtraData" % props, '  text "UserPropBuffer"', '  text "NOMATCONVERT"']
        for label, mesh in zip(shapes, meshes):
            lines += mesh_lines(label, "%s shape %s" % (name, label.split("_")[1]), mesh)
        entries.append("Entry%d" % index)
    lines.append("top Tag " + " ".join(entries))
    return "\n".join(lines) + "\n"


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(SAMPLE, "models")
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    os.makedirs(out, exist_ok=True)
    tiles = os.path.join(SAMPLE, "tiles")
    for entry in sorted(os.listdir(tiles)):
        if not entry.endswith(".txt"):
            continue
        tile = entry[:-4]
        text = tile_models(tile, read_tile(os.path.join(tiles, entry)))
        target = os.path.join(out, tile + ".txt")
        temp = target + ".tmp"
        with open(temp, "w", encoding="ascii", newline="\n") as f:
            f.write(text)
        os.replace(temp, target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
