#!/usr/bin/env python3
"""The report of a timed `make` run (tools/ci/time_ci.sh): each stage's wall
and CPU time, the compile CPU per build folder, and the slowest compile
units, links and tests.

    tools/ci/ci_report.py OUT STATUS [TARGET]

OUT is time_ci.sh's scratch folder: make.log (every line of make's output
after its time stamp, in seconds since the start), total.txt (time(1) of
make), units.txt (time(1) of every compile) and src/ (the clone, with its
build folders). A line of make.log may hold carriage returns (apt draws its
progress so): only its last part is read, and a line without a time stamp
is skipped.
"""
import json
import os
import re
import sys

# make echoes each stage's command as "tools/ci/stage.sh NAME command...";
# stage.sh ends it with "stage NAME  W s wall  C s CPU".
STAGE_START = re.compile(r"^\S*stage\.sh (\S+) ")
STAGE_END = re.compile(r"^stage (\S+) +(\d+) s wall +(\d+) s CPU( \(failed: \d+\))?$")
TEST_LINE = re.compile(r"Test +#\d+: (\S+) \.+.*?(Passed|Failed|\*\*\*\w+|Not Run).*?([\d.]+) sec")
FOLDERS = ("tsan", "release", "bench", "test")


def log_lines(path):
    """(seconds, text) of each line of make.log that has a time stamp."""
    # Only "\n" ends a line: a carriage return is part of the line it is in.
    with open(path, errors="replace", newline="\n") as log:
        for line in log:
            stamp, _, text = line.rstrip("\n").partition(" ")
            try:
                seconds = float(stamp)
            except ValueError:
                continue
            yield seconds, text.split("\r")[-1]


def read_log(path):
    """The stages (name, start, wall, CPU, failed), the tests (wall, name,
    stage, result) and the last time stamp of make.log."""
    stages, tests, last = [], [], 0.0
    for seconds, text in log_lines(path):
        last = seconds
        start = STAGE_START.search(text)
        if start:
            stages.append({"name": start.group(1), "start": seconds, "wall": None, "cpu": None, "failed": ""})
        end = STAGE_END.search(text)
        if end:
            for stage in reversed(stages):
                if stage["name"] == end.group(1):
                    stage["wall"], stage["cpu"] = int(end.group(2)), int(end.group(3))
                    stage["failed"] = end.group(4) or ""
                    break
        test = TEST_LINE.search(text)
        if test:
            stage = stages[-1]["name"] if stages else "?"
            tests.append((float(test.group(3)), test.group(1), stage, test.group(2)))
    return stages, tests, last


def read_units(path):
    """(CPU s, build folder, object) of each compile time(1) recorded."""
    units = []
    if not os.path.exists(path):
        return units
    for line in open(path, errors="replace"):
        parts = line.split(" ", 4)
        if len(parts) < 5 or not all(re.match(r"^[\d.]+$", p) for p in parts[:3]):
            continue
        wall, user, system, folder, command = parts
        obj = re.search(r" -o (\S+)", command)
        # The launcher runs in the build folder; its name is the build's.
        units.append((float(user) + float(system), folder, obj.group(1) if obj else command[:80]))
    return units


def read_links(src):
    """(wall s, build folder, target) of each step but a compile, from
    ninja's own log."""
    links = []
    for folder in FOLDERS:
        path = os.path.join(src, "build", folder, ".ninja_log")
        if not os.path.exists(path):
            continue
        for line in open(path):
            fields = line.split("\t")
            if line.startswith("#") or len(fields) < 4 or fields[3].endswith(".o"):
                continue
            links.append(((int(fields[1]) - int(fields[0])) / 1000, folder, fields[3]))
    return links


def source_lines(src, folder):
    """Lines of source of each object of a build folder (the files of a
    unity batch counted one by one)."""
    path = os.path.join(src, "build", folder, "compile_commands.json")
    if not os.path.exists(path):
        return {}
    lines = {}
    for entry in json.load(open(path)):
        obj = re.search(r" -o (\S+)", entry["command"])
        files = [entry["file"]]
        if "/Unity/" in entry["file"] and os.path.exists(entry["file"]):
            files = re.findall(r'#include "([^"]+)"', open(entry["file"]).read())
        count = 0
        for name in files:
            name = os.path.join(entry["directory"], name)
            if os.path.exists(name):
                count += sum(1 for _ in open(name, errors="replace"))
        if obj:
            lines[obj.group(1)] = count
    return lines


def main(argv):
    out, status = argv[0], int(argv[1])
    target = argv[2] if len(argv) > 2 else "test"
    src = os.path.join(out, "src")
    stages, tests, last = read_log(os.path.join(out, "make.log"))
    total_path = os.path.join(out, "total.txt")
    total = (open(total_path).read().split() if os.path.exists(total_path) else [])[-3:] or ["0"] * 3
    print(f"\n== make {target}: exit {status}, wall {float(total[0]):.0f} s, "
          f"CPU {float(total[1]) + float(total[2]):.0f} s (user+sys of make and all it ran)")

    print("\nstage              wall s    CPU s")
    for i, stage in enumerate(stages):
        wall = stage["wall"]
        if wall is None:
            # Cut short: up to the next stage or the end of the log.
            end = stages[i + 1]["start"] if i + 1 < len(stages) else last
            wall = f"{end - stage['start']:.0f}?"
        cpu = "?" if stage["cpu"] is None else stage["cpu"]
        print(f"{stage['name']:17} {wall:>7} {cpu:>8}{stage['failed']}")

    units = read_units(os.path.join(out, "units.txt"))
    cpu, loc = {}, {}
    lines = {folder: source_lines(src, folder) for folder in FOLDERS}
    for c, folder, obj in units:
        cpu[folder] = cpu.get(folder, 0.0) + c
        loc[folder] = loc.get(folder, 0) + lines.get(folder, {}).get(obj, 0)
    print("\nbuild folder   compiles   compile CPU s     lines   CPU s per 1000 lines")
    for folder in sorted(cpu):
        count = sum(1 for _, f, _ in units if f == folder)
        per = f"{cpu[folder] / loc[folder] * 1000:8.1f}" if loc.get(folder) else ""
        print(f"{folder:12} {count:10d} {cpu[folder]:15.0f} {loc.get(folder, 0):9d} {per}")

    print(f"\nslowest compile units (CPU s) of {len(units)}:")
    for c, folder, obj in sorted(units, reverse=True)[:20]:
        print(f"{c:7.1f}  {folder:7} {obj}")
    links = read_links(src)
    print(f"\nslowest links and other steps (wall s) of {len(links)}:")
    for wall, folder, step in sorted(links, reverse=True)[:10]:
        print(f"{wall:7.1f}  {folder:7} {step}")
    print(f"\nslowest tests (wall s) of {len(tests)}:")
    for wall, name, stage, result in sorted(tests, reverse=True)[:20]:
        print(f"{wall:7.1f}  {stage:13} {name} {result}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
