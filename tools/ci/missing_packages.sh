#!/bin/sh
# Prints those of the named Debian packages that are not installed, one
# line, space-separated. A package removed but not purged keeps its status
# record ("deinstall ok config-files"), and `dpkg -s` still answers 0 for it:
# only the status "install ok installed" counts.
#
#   tools/ci/missing_packages.sh PACKAGE...
missing=""
for p in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)
  [ "$status" = "install ok installed" ] || missing="$missing $p"
done
echo "${missing# }"
