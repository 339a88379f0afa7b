#!/usr/bin/env bash
# Keeps the tests' files out of the source tree: a test writes under its own
# temporary folder, never beside the sources. What may not appear: a file
# git would offer to add, or a picture anywhere, ignored or not (a
# screenshot at the root was once committed). The logs a played run leaves
# in its folders are ignored by .gitignore and pass.
#
#   tools/ci/tree_check.sh save FILE      notes what is there now
#   tools/ci/tree_check.sh compare FILE   fails when files appeared since
#
# The build folders are not looked at.
set -euo pipefail
cd "$(dirname "$0")/../.."
listed() {
  {
    git ls-files -z --others --exclude-standard
    git ls-files -z --others --ignored --exclude-standard | tr '\0' '\n' |
      grep -Ei '\.(png|tga|bmp|ppm|jpe?g)$' | tr '\n' '\0'
  } | tr '\0' '\n' | grep -Ev '^(build|build-[^/]*|out|\.cache)/' | sort -u || true
}
case ${1:-} in
  save) mkdir -p "$(dirname "$2")"; listed >"$2" ;;
  compare)
    new=$(listed | comm -13 "$2" - || true)
    if [ -n "$new" ]; then
      echo "tree_check: the tests left files in the source tree:"
      echo "$new"
      exit 1
    fi
    echo "tree_check: the tests left no file in the source tree" ;;
  *) echo "usage: tree_check.sh save|compare FILE" >&2; exit 2 ;;
esac
