#!/usr/bin/env bash
# Plays a short headless game with a built vltrsim and checks that it ends
# well and prints the summary: a program that builds but cannot play fails.
# Usage: play_check.sh VLTRSIM DATA SCENARIO
set -u
vltrsim=$1 data=$2 scenario=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$vltrsim" --data "$data" --scenario "$scenario" --seed 1 --days 30 >"$out" 2>&1
status=$?
cat "$out"
if [ $status != 0 ]; then
  echo "play_check: $vltrsim exited $status" >&2
  exit 1
fi
if ! grep -q "^day: 30 of " "$out" || ! grep -q "^alliances: " "$out"; then
  echo "play_check: no summary in $vltrsim's output" >&2
  exit 1
fi
