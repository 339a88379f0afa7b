#!/usr/bin/env bash
# Keeps the tests' files out of the source tree: a test writes under its own
# temporary folder, never beside the sources or at the root.
#
#   tools/ci/tree_check.sh save FILE      notes the untracked files (ignored ones too)
#   tools/ci/tree_check.sh compare FILE   fails when files appeared since
#
# The build folders are not looked at.
set -euo pipefail
cd "$(dirname "$0")/../.."
untracked() {
  git status --porcelain --untracked-files=all --ignored | sed -n 's/^\(??\|!!\) //p' |
    grep -Ev '^(build|build-[^/]*|out|\.cache)/' | sort || true
}
case ${1:-} in
  save) mkdir -p "$(dirname "$2")"; untracked >"$2" ;;
  compare)
    new=$(untracked | comm -13 "$2" - || true)
    if [ -n "$new" ]; then
      echo "tree_check: the tests left files in the source tree:"
      echo "$new"
      exit 1
    fi
    echo "tree_check: the tests left no file in the source tree" ;;
  *) echo "usage: tree_check.sh save|compare FILE" >&2; exit 2 ;;
esac
