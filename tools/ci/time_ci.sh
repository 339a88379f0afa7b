#!/usr/bin/env bash
# Times `make test` the way CI runs it: a fresh clone of a commit, an empty
# compiler cache (or a given one, for a warm run), JOBS=2. Prints each
# stage's wall time, the compile CPU-seconds per stage (and per thousand
# lines compiled), and the slowest compile units, links and tests.
#
#   tools/ci/time_ci.sh [--rev REV] [--jobs N] [--cache DIR] [--pin CPUS] [--out DIR] [--target T]
#
#   --rev    commit to clone (default HEAD of this repository)
#   --jobs   JOBS for make (default 2)
#   --cache  ccache folder to use, kept (default: a fresh empty one)
#   --pin    run pinned to these CPUs with taskset (e.g. 0,1)
#   --out    scratch folder (default: a new one under ${TMPDIR:-/tmp});
#            it keeps the clone, the log and the per-unit times
#   --target make target to time (default test; deps checks the script
#            itself in seconds)
#
# The shared cache in ~/.cache/ccache is never touched.
set -euo pipefail

repo=$(git -C "$(dirname "$0")/../.." rev-parse --show-toplevel)
rev=HEAD
jobs=2
cache=
pin=
out=
target=test
while [ $# -gt 0 ]; do
  case $1 in
    --rev) rev=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --pin) pin=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --target) target=$2; shift 2 ;;
    *) echo "time_ci.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

[ -n "$out" ] || out=$(mktemp -d "${TMPDIR:-/tmp}/vltr-ci.XXXXXX")
mkdir -p "$out"
out=$(cd "$out" && pwd)
[ -n "$cache" ] || cache=$out/ccache
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

sha=$(git -C "$repo" rev-parse "$rev")
rm -rf "$out/src"
git clone --quiet --no-hardlinks "$repo" "$out/src"
git -C "$out/src" checkout --quiet "$sha"

# Every compile goes through this launcher: it records the unit's CPU time
# and hands the compile to ccache (which the cache folder above serves).
units=$out/units.txt
: >"$units"
cat >"$out/unit_time.sh" <<EOF
#!/bin/sh
exec /usr/bin/time -a -o "$units" -f "%e %U %S \$(basename "\$PWD") %C" ccache "\$@"
EOF
chmod +x "$out/unit_time.sh"
launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=$out/unit_time.sh -DCMAKE_C_COMPILER_LAUNCHER=$out/unit_time.sh"

export CCACHE_DIR=$cache
ccache -z >/dev/null

run=(make "$target" "JOBS=$jobs" "CMAKE_LAUNCHER=$launcher")
[ -z "$pin" ] || run=(taskset -c "$pin" "${run[@]}")

echo "time_ci: $sha in $out/src, JOBS=$jobs, cache $cache${pin:+, pinned to $pin}"
log=$out/make.log
start=${EPOCHREALTIME/./}
set +e
(cd "$out/src" && /usr/bin/time -o "$out/total.txt" -f "%e %U %S" "${run[@]}" 2>&1) |
  while IFS= read -r line; do
    now=${EPOCHREALTIME/./}
    printf '%d.%d %s\n' $(((now - start) / 1000000)) $(((now - start) / 100000 % 10)) "$line"
  done >"$log"
status=${PIPESTATUS[0]}
set -e

TIME_CI_TARGET=$target python3 - "$out" "$status" <<'PY'
import json, os, re, sys
out, status = sys.argv[1], int(sys.argv[2])
src = os.path.join(out, "src")

# Stages start where make echoes their command.
marks = [
    ("configure tsan", re.compile(r"^(\S*stage\.sh \S+ )?cmake -S \. -B build/tsan")),
    ("build tsan", re.compile(r"^(\S*stage\.sh \S+ )?cmake --build build/tsan")),
    ("tests tsan", re.compile(r"^(cd build/tsan && ctest|\S*stage\.sh \S+ (env (\S+=\S* )*)?ctest --test-dir build/tsan)")),
    ("configure release", re.compile(r"^(\S*stage\.sh \S+ )?cmake -S \. -B build/release")),
    ("build release", re.compile(r"^(\S*stage\.sh \S+ )?cmake --build build/release")),
    ("play release", re.compile(r"^(\S*stage\.sh \S+ )?\S*play_check\.sh")),
    ("configure bench", re.compile(r"^(\S*stage\.sh \S+ )?cmake -S \. -B build/bench")),
    ("build bench", re.compile(r"^(\S*stage\.sh \S+ )?cmake --build build/bench")),
    ("configure asan", re.compile(r"^(\S*stage\.sh \S+ )?cmake -S \. -B build/test")),
    ("build asan", re.compile(r"^(\S*stage\.sh \S+ )?cmake --build build/test")),
    ("tests asan", re.compile(r"^(cd build/test && ctest|\S*stage\.sh \S+ (env (\S+=\S* )*)?(ctest|\S*run_tests\.py) --test-dir build/test)")),
]
starts, tests, last = [], [], 0.0
for line in open(os.path.join(out, "make.log"), errors="replace"):
    t, _, text = line.rstrip("\n").partition(" ")
    t = float(t)
    last = t
    for name, pat in marks:
        if pat.search(text) and all(n != name for n, _ in starts):
            starts.append((name, t))
    m = re.search(r"Test +#\d+: (\S+) \.+.*?(Passed|Failed|\*\*\*\w+|Not Run).*?([\d.]+) sec", text)
    if m:
        stage = starts[-1][0] if starts else "?"
        tests.append((float(m.group(3)), m.group(1), stage.split()[-1], m.group(2)))

total = (open(os.path.join(out, "total.txt")).read().split() or ["0"] * 3)[-3:]
print(f"\n== make {os.environ.get('TIME_CI_TARGET', 'test')}: exit {status}, wall {float(total[0]):.0f} s, "
      f"CPU {float(total[1]) + float(total[2]):.0f} s (user+sys of make and all it ran)")

# Compile CPU per build folder, from the launcher's records.
cpu = {}
units = []
for line in open(os.path.join(out, "units.txt"), errors="replace"):
    parts = line.split(" ", 4)
    if len(parts) < 5 or not re.match(r"^[\d.]+$", parts[0]):
        continue
    wall, user, sysc, folder, cmd = parts
    m = re.search(r" -o (\S+)", cmd)
    c = float(user) + float(sysc)
    # The launcher runs in the build folder; its name is the stage's.
    cpu[folder] = cpu.get(folder, 0.0) + c
    units.append((c, folder, m.group(1) if m else cmd[:80]))

# Links and other steps, from ninja's own log (wall time).
links = []
for folder in ("tsan", "release", "bench", "test"):
    path = os.path.join(src, "build", folder, ".ninja_log")
    if not os.path.exists(path):
        continue
    for line in open(path):
        if line.startswith("#"):
            continue
        s, e, _, target, _ = line.split("\t")
        if not target.endswith(".o"):
            links.append(((int(e) - int(s)) / 1000, folder, target))

# Lines of source each build folder compiled (the files in its unity
# batches counted one by one), for the compile CPU per thousand lines.
def source_lines(folder):
    path = os.path.join(src, "build", folder, "compile_commands.json")
    if not os.path.exists(path):
        return {}
    out = {}
    for entry in json.load(open(path)):
        m = re.search(r" -o (\S+)", entry["command"])
        files = [entry["file"]]
        if "/Unity/" in entry["file"] and os.path.exists(entry["file"]):
            files = re.findall(r'#include "([^"]+)"', open(entry["file"]).read())
        n = 0
        for f in files:
            f = os.path.join(entry["directory"], f)
            if os.path.exists(f):
                n += sum(1 for _ in open(f, errors="replace"))
        if m:
            out[m.group(1)] = n
    return out

lines = {folder: source_lines(folder) for folder in ("tsan", "release", "bench", "test")}
loc = {}
for c, folder, obj in units:
    loc[folder] = loc.get(folder, 0) + lines.get(folder, {}).get(obj, 0)

print("\nstage              wall s   compile CPU s   lines   CPU s per 1000 lines")
for i, (name, t) in enumerate(starts):
    end = starts[i + 1][1] if i + 1 < len(starts) else last
    folder = {"tsan": "tsan", "release": "release", "bench": "bench"}.get(name.split()[-1], "test")
    c = ""
    if name.startswith("build"):
        c = f"{cpu.get(folder, 0):10.0f} {loc.get(folder, 0):10d}"
        if loc.get(folder):
            c += f" {cpu[folder] / loc[folder] * 1000:8.1f}"
    print(f"{name:17} {end - t:7.0f} {c}")

print(f"\nslowest compile units (CPU s) of {len(units)}:")
for c, folder, obj in sorted(units, reverse=True)[:20]:
    print(f"{c:7.1f}  {folder:5} {obj}")
print(f"\nslowest links and other steps (wall s) of {len(links)}:")
for w, folder, target in sorted(links, reverse=True)[:10]:
    print(f"{w:7.1f}  {folder:7} {target}")
print(f"\nslowest tests (wall s) of {len(tests)}:")
for w, name, stage, result in sorted(tests, reverse=True)[:20]:
    print(f"{w:7.1f}  {stage:4} {name} {result}")
PY
ccache -s | sed -n '1,6p'
exit "$status"
