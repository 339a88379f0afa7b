#!/bin/sh
# Compiler launcher of the header checks: the compile is given -fsyntax-only
# and writes no object, so an empty one is left where the build expects it.
# The rest of the command line (ccache, the compiler) runs as given.
out=
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
"$@" || exit
[ -z "$out" ] || : >"$out"
