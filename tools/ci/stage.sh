#!/usr/bin/env bash
# Runs one stage of `make test` (its name, then its command) and prints its
# wall and CPU time, so every CI log shows where the time goes. The line is
# also added to build/stages.txt, which `make test` prints at its end.
name=$1
shift
start=${EPOCHREALTIME/./}
"$@"
status=$?
end=${EPOCHREALTIME/./}
# User and system time of the finished children, in clock ticks
# (fields 16 and 17 of this shell's stat line).
read -r -a stat </proc/$$/stat
cpu=$(((stat[15] + stat[16]) / $(getconf CLK_TCK)))
line=$(printf 'stage %-15s %6d s wall %7d s CPU%s' "$name" $(((end - start) / 1000000)) "$cpu" \
  "$([ $status = 0 ] || echo " (failed: $status)")")
echo "$line"
mkdir -p build
echo "$line" >>build/stages.txt
exit $status
