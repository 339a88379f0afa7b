#!/usr/bin/env bash
# Makes the interpreter's source tree in a build folder: Debian's source
# package, its files' checksums checked against SHA256SUMS beside this
# script, unpacked, with Debian's patches applied in their order and then
# ours.
#
#   fetch_source.sh PACKAGE VERSION CACHE WORK DEST MULTIARCH PATCH...
#
# The package's files are kept in CACHE, outside the clone, so a second
# build or another clone on the same machine fetches nothing. When CACHE
# lacks them, apt fetches them with a source list of its own under WORK,
# made of the system's own `deb` entries as `deb-src`; the system's apt
# configuration, lists and caches are left as they are. DEST is made again
# only when the files or the patches change (its .stamp), so a configure
# that changes nothing compiles nothing again.
set -euo pipefail

if [ $# -lt 6 ]; then
  echo "usage: fetch_source.sh PACKAGE VERSION CACHE WORK DEST MULTIARCH PATCH..." >&2
  exit 2
fi
package=$1 version=$2 cache=$3 work=$4 dest=$5 multiarch=$6
shift 6
here=$(cd "$(dirname "$0")" && pwd)
sums=$here/SHA256SUMS

fail() {
  echo "$package $version: $*" >&2
  exit 1
}

stamp=$({
  cat "$sums" "$0"
  echo "$multiarch"
  for p in "$@"; do cat "$p"; done
} | sha256sum | cut -d' ' -f1)
if [ -f "$dest/.stamp" ] && [ "$(cat "$dest/.stamp")" = "$stamp" ]; then
  exit 0
fi

files=$(awk '{ print $2 }' "$sums")
cached() {
  (cd "$cache" 2>/dev/null && sha256sum --check --status --strict "$sums" 2>/dev/null)
}
# The cached files that are there but fail their checksums (damaged or cut
# short), named so a failed fetch can say why it was tried.
damaged_cached() {
  local f want have
  for f in $files; do
    [ -f "$cache/$f" ] || continue
    want=$(awk -v f="$f" '$2 == f { print $1 }' "$sums")
    have=$(sha256sum "$cache/$f" | cut -d' ' -f1)
    [ "$want" = "$have" ] || printf '%s ' "$f"
  done
}

# The system's own entries, as source entries: one-line lists and deb822
# files, where apt's configuration says they are.
system_sources() {
  local list parts out=$1
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
  local f n=0
  for f in "${list:-/etc/apt/sources.list}" "${parts:-/etc/apt/sources.list.d/}"*.list; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$f" >"$out/$n.list"
  done
  for f in "${parts:-/etc/apt/sources.list.d/}"*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    # Stanzas whose Types name `deb`, with Types set to `deb-src` alone.
    awk 'BEGIN { RS = ""; ORS = "" }
         {
           n = split($0, line, "\n"); deb = 0; out = ""
           for (i = 1; i <= n; i++) {
             if (tolower(line[i]) ~ /^types[ \t]*:/) {
               t = line[i]; sub(/^[^:]*:/, "", t)
               if (t ~ /(^|[ \t])deb([ \t]|$)/) deb = 1
               line[i] = "Types: deb-src"
             }
             out = out line[i] "\n"
           }
           if (deb) print out "\n"
         }' "$f" >"$out/$n.sources"
  done
}

fetch() {
  local apt=$work/apt
  rm -rf "$apt"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/files"
  : >"$apt/sources.list"
  system_sources "$apt/parts"
  local opts=(-q -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Acquire::Languages=none")
  # As root apt would download as the user _apt, who may not enter WORK.
  [ "$(id -u)" != 0 ] || opts+=(-o "APT::Sandbox::User=root")
  echo "$package $version: fetching Debian's source package into $cache" >&2
  # An entry without sources (another vendor's) fails the update but not
  # the fetch, which only needs Debian's.
  apt-get "${opts[@]}" update >"$apt/log" 2>&1 || true
  if ! (cd "$apt/files" && apt-get "${opts[@]}" source --download-only "$package=$version") >>"$apt/log" 2>&1; then
    cat "$apt/log" >&2
    [ -z "$damaged" ] ||
      fail "the cached files ${damaged% } in $cache fail their checksums in $sums (damaged or cut short), and apt could not fetch them again through the system's own Debian entries: remove them, and check the network"
    fail "apt could not fetch the source package through the system's own Debian entries (as source entries in $apt/parts): is the network up, and does an entry for Debian bookworm list it?"
  fi
  (cd "$apt/files" && sha256sum --check --strict "$sums" >&2) ||
    fail "the files fetched differ from the checksums in $sums"
  mkdir -p "$cache"
  local f
  for f in $files; do
    cp "$apt/files/$f" "$cache/$f.part.$$"
    mv -f "$cache/$f.part.$$" "$cache/$f"
  done
  rm -rf "$apt"
}

damaged=
if ! cached; then
  damaged=$(damaged_cached)
  [ -z "$damaged" ] ||
    echo "$package $version: the cached files ${damaged% } in $cache fail their checksums in $sums; fetching them again" >&2
  fetch
  cached || fail "the files in $cache differ from the checksums in $sums"
fi

# Unpacked beside DEST, then put in its place whole.
tmp=$dest.new
rm -rf "$tmp"
mkdir -p "$tmp"
orig=$(printf '%s\n' $files | grep '\.orig\.tar\.')
debian=$(printf '%s\n' $files | grep '\.debian\.tar\.')
tar -xf "$cache/$orig" -C "$tmp" --strip-components=1
tar -xf "$cache/$debian" -C "$tmp"
series=$tmp/debian/patches/series
[ -f "$series" ] || fail "the package has no debian/patches/series"
while read -r name options; do
  case $name in '' | '#'*) continue ;; esac
  patch -d "$tmp" ${options:--p1} --batch --forward --quiet -i "$tmp/debian/patches/$name" ||
    fail "Debian's patch $name does not apply"
done <"$series"
for p in "$@"; do
  patch -d "$tmp" -p1 --batch --forward --quiet -i "$p" || fail "$(basename "$p") does not apply"
done
# Made by Debian's build from its architecture: luaconf.h includes it.
printf '#ifndef _LUA_DEB_MULTIARCH_\n#define _LUA_DEB_MULTIARCH_\n#define DEB_HOST_MULTIARCH "%s"\n#endif\n' \
  "$multiarch" >"$tmp/src/lua5.1-deb-multiarch.h"
echo "$stamp" >"$tmp/.stamp"
rm -rf "$dest"
mv "$tmp" "$dest"
