#!/usr/bin/env bash
# Builds the libraries the Windows editions link statically, from Debian's
# own source packages, for MinGW-w64, into BUILD_DIR/windows-deps/prefix
# (never committed): libpng, against MinGW-w64's zlib (libz-mingw-w64-dev).
# The sources come through apt with a private source list of the system's
# own Debian archive, so the system's apt configuration stays as it is.
#   scripts/build-windows-deps.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$(realpath -m "$1")/windows-deps
prefix=$deps/prefix
if [ -f "$prefix/lib/libpng16.a" ]; then
  exit 0
fi

# deb-src entries for the suite this system runs, from its own deb entries
# (one-line and deb822 formats alike).
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
source_entries() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v suite="$codename" '$1 == "deb" && $0 ~ (" " suite " ") { $1 = "deb-src"; print }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v suite="$codename" '
      function flush() {
        if (types ~ /deb/ && (" " suites " ") ~ (" " suite " ") && uris != "")
          print "deb-src" (key != "" ? " [signed-by=" key "]" : "") " " uris " " suite " main"
        types = suites = uris = key = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^Types:/ { types = $2 }
      /^URIs:/ { uris = $2 }
      /^Suites:/ { $1 = ""; suites = $0 }
      /^Signed-By:/ { key = $2 }
      END { flush() }' "$file"
  done
}
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/src" "$deps/build"
source_entries | sort -u >"$deps/apt/sources.list"
if [ ! -s "$deps/apt/sources.list" ]; then
  echo "no Debian archive for $codename in the system's apt sources" >&2
  exit 1
fi
apt_options=(-q -o Dir::Etc::SourceList="$deps/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$deps/apt/lists" -o Dir::Cache="$deps/apt/cache"
  -o APT::Sandbox::User="$(id -un)")
apt-get "${apt_options[@]}" update >"$deps/apt/update.log"
rm -rf "$deps/src"/*
(cd "$deps/src" && apt-get "${apt_options[@]}" source --download-only libpng1.6 >/dev/null &&
  dpkg-source -q -x libpng1.6_*.dsc libpng >/dev/null 2>&1)

cmake -S "$deps/src/libpng" -B "$deps/build/libpng" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT=/usr/x86_64-w64-mingw32 >"$deps/build/libpng.log" 2>&1 ||
  { cat "$deps/build/libpng.log" >&2; exit 1; }
cmake --build "$deps/build/libpng" --target install >>"$deps/build/libpng.log" 2>&1 ||
  { cat "$deps/build/libpng.log" >&2; exit 1; }
