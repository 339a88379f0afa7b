#!/usr/bin/env python3
"""The data checks run on copies of the sample data, each copy with one
fault that a program refuses or reports: every check must exit 1 and name
the fault on its output in the programs' words. A check that passed such a
copy would tell a scenario's author that data the game refuses is in order.
Copies the programs read as they are pass, without a traceback.

Usage: test_check_sample_data.py DATA VLTRSIM CITYTOOL CROWDTOOL
"""

import concurrent.futures
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_sample_data.py")
SAMPLE = os.path.join("Scenarios", "Sample")


# --------------------------------------------------------------------------
# Faults, each made in a copy of the data folder.

def read_table(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(io.StringIO(f.read())))


def write_table(path, rows):
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(rows)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(out.getvalue())


def set_cell(table, column, value, row=1):
    """The cell of `column` in data row `row` (1 is the first after the header)."""
    def edit(root):
        path = os.path.join(root, SAMPLE, table)
        rows = read_table(path)
        rows[row][rows[0].index(column)] = value
        write_table(path, rows)
    return edit


def add_row_like(table, row, changes):
    """A copy of data row `row` added at the end, with some cells changed."""
    def edit(root):
        path = os.path.join(root, SAMPLE, table)
        rows = read_table(path)
        added = list(rows[row])
        for column, value in changes.items():
            added[rows[0].index(column)] = value
        rows.append(added)
        write_table(path, rows)
    return edit


def extra_cells(table, line, cells):
    def edit(root):
        path = os.path.join(root, SAMPLE, table)
        with open(path, encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
        lines[line - 1] += "".join("," + c for c in cells)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write("\n".join(lines))
    return edit


def append_text(relative, text):
    def edit(root):
        with open(os.path.join(root, relative), "a", encoding="utf-8") as f:
            f.write(text)
    return edit


def write_file(relative, data):
    def edit(root):
        with open(os.path.join(root, relative), "wb") as f:
            f.write(data)
    return edit


def encode_table(table, encoding, old="", new=""):
    """The table written again in another encoding, with `old` replaced."""
    def edit(root):
        path = os.path.join(root, SAMPLE, table)
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read().replace(old, new, 1)
        with open(path, "w", encoding=encoding, newline="") as f:
            f.write(text)
    return edit


def make_pipe(relative):
    def edit(root):
        os.remove(os.path.join(root, relative))
        os.mkfifo(os.path.join(root, relative))
    return edit


def layout_in_subfolder(root):
    folder = os.path.join(root, SAMPLE)
    os.mkdir(os.path.join(folder, "Sub"))
    shutil.copy(os.path.join(folder, "Vellamar.lay"), os.path.join(folder, "Sub", "Vellamar.lay"))
    set_cell("Cities.csv", "MapFileName", "Sub/Vellamar.lay")(root)


def remove(relative):
    return lambda root: os.remove(os.path.join(root, relative))


def rename_column(table, old, new):
    def edit(root):
        path = os.path.join(root, SAMPLE, table)
        rows = read_table(path)
        rows[0][rows[0].index(old)] = new
        write_table(path, rows)
    return edit



# (what the copy holds, how it is made, words the checks' output must hold,
#  whether crowdtool check itself must fail on it too)
CASES = [
    ("a Starting Year of 20x1", set_cell("Scenario.csv", "Starting Year", "20x1"), ["Starting Year", "20x1"], False),
    ("a MaxDays of -5", set_cell("Scenario.csv", "MaxDays", "-5"), ["MaxDays", "-5"], False),
    ("an Unemployment of 99", set_cell("Scenario.csv", "Unemployment", "99"), ["Unemployment", "99"], False),
    ("a Starting Month of 13", set_cell("Scenario.csv", "Starting Month", "13"), ["Starting Month", "13"], False),
    ("a syntax error in a victory condition's script",
     append_text(os.path.join(SAMPLE, "VC_WinCapital.lua"), "\nfunction broken(\n"), ["VC_WinCapital.lua"], False),
    ("a syntax error in the main script", append_text(os.path.join(SAMPLE, "VLTR.lua"), "\nif then\n"),
     ["VLTR.lua"], False),
    ("a groups.csv row with two extra cells", extra_cells("groups.csv", 2, ["x", "y"]), ["groups.csv", "line 2"],
     False),
    ("a scenario file that is no scenario", write_file(os.path.join(SAMPLE, "Sample.scn"), b"VLTR? no\n" * 50),
     ["Sample.scn"], False),
    ("a deleted character template", remove(os.path.join("Characters", "HIGH", "Citizen Elder 01.chf")),
     ["Citizen Elder 01"], True),
    ("a deleted vehicle model", remove(os.path.join("Vehicles", "Sedan.nif")), ["Sedan"], True),
    ("a character of a group that does not exist", set_cell("characters.csv", "Associated Group", "Nobody's Club"),
     ["characters.csv", "Nobody's Club"], False),
    ("a character starting in a place that does not exist",
     set_cell("characters.csv", "Starting Location", "Atlantis Tower"), ["characters.csv", "Atlantis Tower"], False),
    ("a character's row twice", add_row_like("characters.csv", 1, {}), ["characters.csv", "line"], False),
    ("a NUL byte in a table", append_text(os.path.join(SAMPLE, "Buildings.csv"), "x\0y\n"),
     ["Buildings.csv", "NUL"], False),
    ("a header that lacks a column the game reads", rename_column("groups.csv", "Fear", "Feer"),
     ["groups.csv", "Fear"], False),
    ("a map file that leaves the scenario's folder", set_cell("Scenario.csv", "MapFile", "../Kestria.ntl"),
     ["../Kestria.ntl"], False),
    ("no victory condition table", remove(os.path.join(SAMPLE, "VictoryConditions.csv")),
     ["VictoryConditions.csv"], False),
    ("a city layout that is missing", remove(os.path.join(SAMPLE, "Vellamar.lay")), ["Vellamar.lay"], False),
    ("a UTF-16 scenario table", encode_table("Scenario.csv", "utf-16"),
     ["Scenario.csv: line 1, column 1 holds a NUL byte"], False),
    ("a map file that is missing", remove(os.path.join(SAMPLE, "Kestria.ntl")),
     ["the game cannot start: Can't open national map file: Scenarios\\Sample\\Kestria.ntl is missing"], False),
    ("a pipe in place of the description", make_pipe(os.path.join(SAMPLE, "Description.txt")),
     ["Description.txt: is not a regular file"], False),
    ("a pipe in place of a script", make_pipe(os.path.join(SAMPLE, "VC_WinCapital.lua")),
     ["VC_WinCapital.lua", "not a regular file"], False),
    ("a city layout in a subfolder", layout_in_subfolder, ["Sub/Vellamar.lay lies in a subfolder"], False),
    ("a building picture that is not shipped", set_cell("Buildings.csv", "ImageFilename", "UI_BLDG_NOWHERE.tga"),
     ["Buildings.csv", "UI_BLDG_NOWHERE.tga"], False),
]

# Faults the tables alone show: the check without the programs names them.
TABLE_CASES = [
    ("a Starting Year of 20x1 (tables alone)", set_cell("Scenario.csv", "Starting Year", "20x1"),
     ['column Starting Year: "20x1" is not a whole number'], False),
    ("a UTF-16 scenario table (tables alone)", encode_table("Scenario.csv", "utf-16"),
     ["Scenario.csv: line 1, column 1 holds a NUL byte"], False),
    ("a map file in a subfolder (tables alone)", set_cell("Scenario.csv", "MapFile", "Maps/Kestria.ntl"),
     ["Can't open national map file: Scenarios\\Sample\\Maps/Kestria.ntl lies in a subfolder"], False),
]

# Data the programs read as it is: the checks pass it, without a traceback.
SOUND_CASES = [
    ("a Latin-1 character table",
     encode_table("characters.csv", "latin-1", "A retired general", "A retired g\u00e9n\u00e9ral"), [], False),
]


ALL_CASES = CASES + TABLE_CASES + SOUND_CASES


def run_case(case, data, programs, scratch):
    name, edit, words, crowd = case
    root = os.path.join(scratch, str(ALL_CASES.index(case)), "data")
    shutil.copytree(data, root, ignore=shutil.ignore_patterns("Sounds", "Fonts"))
    edit(root)
    failures = []
    if case in TABLE_CASES:
        runs = [("check_sample_data.py --no-programs", [sys.executable, CHECK, "--no-programs", root])]
    else:
        runs = [("check_sample_data.py", [sys.executable, CHECK, "--vltrsim", programs["vltrsim"], "--citytool",
                                          programs["citytool"], "--crowdtool", programs["crowdtool"], root])]
    if case in SOUND_CASES:
        runs.append(("check_sample_data.py --no-programs", [sys.executable, CHECK, "--no-programs", root]))
    if crowd:
        runs.append(("crowdtool check", [programs["crowdtool"], "check", root]))
    expected = 0 if case in SOUND_CASES else 1
    for check, command in runs:
        proc = subprocess.run(command, capture_output=True, text=True, errors="replace",
                              cwd=os.path.dirname(root), timeout=900)
        said = proc.stdout + proc.stderr
        if "Traceback" in said:
            failures.append(f"{name}: {check} stops with a traceback:\n{said[-3000:]}")
            continue
        if proc.returncode != expected:
            failures.append(f"{name}: {check} exits {proc.returncode}, not {expected}:\n{said[-3000:]}")
            continue
        missing = [w for w in words if w not in said]
        if missing:
            failures.append(f"{name}: {check} does not name {missing}:\n{said[-3000:]}")
    shutil.rmtree(os.path.dirname(root), ignore_errors=True)
    return failures


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    data = os.path.abspath(sys.argv[1])
    programs = dict(zip(["vltrsim", "citytool", "crowdtool"], (os.path.abspath(p) for p in sys.argv[2:])))
    failures = []
    with tempfile.TemporaryDirectory(prefix="data-checks-") as scratch:
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            for result in pool.map(lambda case: run_case(case, data, programs, scratch), ALL_CASES):
                failures += result
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(ALL_CASES)} copies, {len(failures)} checks that did not say what the programs say")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
