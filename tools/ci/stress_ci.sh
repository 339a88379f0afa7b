#!/usr/bin/env bash
# `make test` several times in a row, each from a fresh clone (time_ci.sh),
# with JOBS=2 pinned to two cores while the machine's other cores are kept
# busy: what a loaded CI machine does to the tests that drive windows and
# processes. Passes when every run passes; prints each run's wall time and
# the ten longest tests of each.
#
#   tools/ci/stress_ci.sh [--runs N] [--jobs N] [--pin CPUS] [--busy N] [--cold] [--together]
#                         [--rev REV] [--out DIR] [--smoke]
#
#   --runs   how many runs (default 3)
#   --jobs   JOBS for make (default 2)
#   --pin    the cores make runs on (default the first JOBS cores)
#   --busy   how many busy loops, on the other cores (default all of them)
#   --cold   an empty compiler cache for every run (default: the first run
#            fills a cache of the stress run's own, the others reuse it)
#   --together  the runs side by side instead of one after another, each
#            cold (a cache of its own) and pinned to JOBS cores of its own
#            (run 1 on the first JOBS cores, run 2 on the next, ...); the
#            busy loops go on the cores no run holds. Three runs take the
#            time of one, on a machine of 2 x runs cores or more.
#   --rev    commit to clone (default HEAD of this repository)
#   --out    scratch folder (default: a new one under ${TMPDIR:-/tmp})
#   --smoke  the script itself in seconds: two runs of `make deps`, one
#            busy loop
#
# The busy loops are stress-ng's when it is installed, else `yes`.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=3
jobs=2
pin=
busy=
cold=0
rev=HEAD
out=
target=test
together=0
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --pin) pin=$2; shift 2 ;;
    --busy) busy=$2; shift 2 ;;
    --cold) cold=1; shift ;;
    --together) together=1; cold=1; shift ;;
    --rev) rev=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --smoke) runs=2; busy=1; target=deps; shift ;;
    *) echo "stress_ci.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

cores=$(nproc)
# Each run's cores: the same ones for every run, or side by side a set each.
pins=()
for ((r = 1; r <= runs; r++)); do
  if [ "$together" = 1 ]; then
    first=$(((r - 1) * jobs))
    if [ $((first + jobs)) -gt "$cores" ]; then
      echo "stress_ci.sh: $runs runs of $jobs cores side by side need $((runs * jobs)) cores; this machine has $cores" >&2
      exit 2
    fi
    pins+=("$(seq -s, "$first" $((first + jobs - 1)))")
  else
    pins+=("${pin:-$(seq -s, 0 $((jobs - 1)))}")
  fi
done
pin=$(IFS=,; echo "${pins[*]}")
# The cores outside the pinned ones, for the busy loops.
others=()
for ((c = 0; c < cores; c++)); do
  case ",$pin," in *",$c,"*) ;; *) others+=("$c") ;; esac
done
[ -n "$busy" ] || busy=${#others[@]}
[ -n "$out" ] || out=$(mktemp -d "${TMPDIR:-/tmp}/vltr-stress.XXXXXX")
mkdir -p "$out"
out=$(cd "$out" && pwd)

loops=()
stop_loops() {
  [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true
  loops=()
}
trap stop_loops EXIT
for ((i = 0; i < busy; i++)); do
  core=${others[$((i % (${#others[@]} > 0 ? ${#others[@]} : 1)))]:-0}
  if command -v stress-ng >/dev/null 2>&1; then
    taskset -c "$core" stress-ng --cpu 1 --quiet >/dev/null 2>&1 &
  else
    taskset -c "$core" yes >/dev/null &
  fi
  loops+=($!)
done
echo "stress_ci: $runs runs of make $target$([ "$together" = 1 ] && echo " side by side"), JOBS=$jobs on cores ${pins[*]}, $busy busy loops on the others, in $out"

run_one() {
  local r=$1 cache=()
  [ "$cold" = 1 ] || cache=(--cache "$out/ccache")
  "$here/time_ci.sh" --rev "$rev" --jobs "$jobs" --pin "${pins[$((r - 1))]}" --out "$out/run$r" --target "$target" "${cache[@]}" \
    >"$out/run$r.txt" 2>&1
}
finish_one() {
  local r=$1 status=$2 wall
  [ "$status" = 0 ] || failed=1
  # The scratch clone of a passed run goes; its log and the times stay.
  [ "$status" != 0 ] || rm -rf "$out/run$r/src"
  # time(1) puts "Command exited with non-zero status N" before the times
  # of a failed run.
  wall=$(awk 'END {printf "%d", $1}' "$out/run$r/total.txt" 2>/dev/null || echo "?")
  summary+=("run $r: exit $status, ${wall} s wall, cores ${pins[$((r - 1))]}")
  echo "${summary[-1]}"
}

failed=0
summary=()
started=()
if [ "$together" = 1 ]; then
  for ((r = 1; r <= runs; r++)); do
    run_one "$r" &
    started+=($!)
  done
fi
for ((r = 1; r <= runs; r++)); do
  set +e
  if [ "$together" = 1 ]; then
    wait "${started[$((r - 1))]}"
  else
    run_one "$r"
  fi
  status=$?
  set -e
  finish_one "$r" "$status"
done
stop_loops

for ((r = 1; r <= runs; r++)); do
  echo
  echo "== run $r: ten longest tests (wall s)"
  sed -n '/^slowest tests/,/^$/{/^slowest tests/d;/^$/d;p}' "$out/run$r.txt" | head -n 10
done
echo
printf '%s\n' "${summary[@]}"
if [ "$failed" = 0 ]; then
  echo "stress_ci: every run passed"
else
  echo "stress_ci: a run failed (its log: $out/runN/make.log)"
fi
exit "$failed"
