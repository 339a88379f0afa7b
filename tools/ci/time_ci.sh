#!/usr/bin/env bash
# Times `make test` the way CI runs it: a fresh clone of a commit, an empty
# compiler cache (or a given one, for a warm run), JOBS=2. Prints each
# stage's wall and CPU time, the compile CPU-seconds per build folder (and
# per thousand lines compiled), and the slowest compile units, links and
# tests (tools/ci/ci_report.py).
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

here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here/../.." rev-parse --show-toplevel)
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

python3 "$here/ci_report.py" "$out" "$status" "$target"
ccache -s | sed -n '1,6p'
exit "$status"
