#!/usr/bin/env bash
# Builds the game for the browser into build/web (serve that folder: see the README).
#
#   scripts/web.sh            build (the native resources first, if they are not built yet)
#
# Everything comes from Debian's packages: emscripten compiles the game; SQLite, pugixml and
# simdjson, which the desktop links from binary packages, are compiled from Debian's source
# packages (fetched once with apt-get source into build/web-work, through a source list of our
# own: the machine's apt setup is not touched); the resources are the native build's
# (build/release/res, made by the native tools) packed with the page, and the game's font
# becomes a web font.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
out="$root/build/web"
work="$root/build/web-work"
native="$root/build/release"
jobs="$(nproc 2>/dev/null || echo 2)"
say() { echo "web: $*"; }

"$root/scripts/deps.sh"
# Debian's python3, whatever else is first on the PATH: the font tools are its packages.
py=/usr/bin/python3

# --- The native resources -------------------------------------------------------------------
if [ ! -f "$native/build.ninja" ]; then
  cmake --preset release >/dev/null
fi
cmake --build "$native" --target ddz-art-resources ddz-sound-resources -j "$jobs"

# --- Debian's sources of the libraries ------------------------------------------------------
deps="$work/deps"
fetch_sources() {
  local apt="$work/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/dl"
  # deb-src lines for the archives the machine installs its binary packages from.
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' | sort -u |
    awk '{ print "deb-src " $1 " " $2 " " $3 }' >"$apt/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  apt-get "${opts[@]}" -qq update
  (cd "$apt/dl" && apt-get "${opts[@]}" -qq source --download-only sqlite3 pugixml simdjson)
  rm -rf "$work/src" && mkdir -p "$work/src"
  local t
  for t in "$apt"/dl/sqlite3_*.orig.tar.* "$apt"/dl/pugixml_*.orig.tar.* "$apt"/dl/simdjson_*.orig.tar.*; do
    case "$t" in *-www.tar.*) continue ;; esac
    tar -xf "$t" -C "$work/src"
  done
  rm -rf "$deps.new" && mkdir -p "$deps.new/sqlite" "$deps.new/pugixml" "$deps.new/simdjson"
  # SQLite's single-file form is made from its source tree (tclsh).
  local sq
  sq="$(echo "$work"/src/sqlite3-*)"
  mkdir -p "$sq/bld"
  (cd "$sq/bld" && ../configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  cp "$sq/bld/sqlite3.c" "$sq/bld/sqlite3.h" "$deps.new/sqlite/"
  cp "$work"/src/pugixml-*/src/pugixml.cpp "$work"/src/pugixml-*/src/pugixml.hpp \
     "$work"/src/pugixml-*/src/pugiconfig.hpp "$deps.new/pugixml/"
  cp "$work"/src/simdjson-*/singleheader/simdjson.cpp "$work"/src/simdjson-*/singleheader/simdjson.h "$deps.new/simdjson/"
  rm -rf "$deps" && mv "$deps.new" "$deps"
  rm -rf "$work/src"
}
if [ ! -f "$deps/sqlite/sqlite3.c" ] || [ ! -f "$deps/pugixml/pugixml.cpp" ] || [ ! -f "$deps/simdjson/simdjson.cpp" ]; then
  say "fetching the sources of SQLite, pugixml and simdjson from Debian"
  fetch_sources
fi

# --- The program ----------------------------------------------------------------------------
# Debian's emscripten keeps its library cache read-only: a writable copy of links to it, and
# the node modules where Debian installs them.
export EM_CACHE="$work/em-cache" EM_FROZEN_CACHE="" NODE_PATH=/usr/share/nodejs
if [ ! -f "$EM_CACHE/sysroot_install.stamp" ]; then
  rm -rf "$EM_CACHE"
  cp -rs /usr/share/emscripten/cache "$EM_CACHE"
fi
if [ ! -f "$work/obj/build.ninja" ]; then
  emcmake cmake -S "$root/cmake/web" -B "$work/obj" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDDZ_WEB_DEPS="$deps" >/dev/null
fi
cmake --build "$work/obj" -j "$jobs"

# --- The page ---------------------------------------------------------------------------------
mkdir -p "$out/fonts"
cp "$work/obj/ddz.js" "$work/obj/ddz.wasm" "$out/"

# The font as a web font: the first face of the collection, compressed (browsers take no
# collections). Made again only when the font changes.
font_src="$native/res/font/wqy-microhei.ttc"
font_out="$out/fonts/wqy-microhei.woff2"
if [ ! -f "$font_out" ] || [ "$(readlink -f "$font_src")" -nt "$font_out" ]; then
  say "making the web font"
  "$py" - "$font_src" "$font_out.tmp" <<'EOF'
import sys
from fontTools.ttLib import TTCollection, TTFont
src, dst = sys.argv[1], sys.argv[2]
with open(src, 'rb') as f:
    collection = f.read(4) == b'ttcf'
font = TTCollection(src).fonts[0] if collection else TTFont(src)
font.flavor = 'woff2'
font.save(dst)
EOF
  mv "$font_out.tmp" "$font_out"
fi

# The resources, as the desktop game searches them: the generated ones under /gen, the
# hand-written ones under /src. Font files travel as web fonts instead; the tools' stamps and
# manifests stay home.
if ! packed="$("$py" /usr/share/emscripten/tools/file_packager.py "$out/ddz.data" \
                --preload "$native/res@/gen/res" "$root/res@/src/res" \
                --exclude '*/.*' '*.ttc' '*.ttf' '*.otf' \
                --js-output="$out/ddz-data.js" --no-node 2>&1 >/dev/null)"; then
  echo "$packed" >&2
  exit 1
fi

cp "$root/web/index.html" "$root/web/page.js" "$root/web/manifest.webmanifest" "$out/"
# The service worker caches exactly this build's files, under a name that changes with them.
files=(index.html page.js manifest.webmanifest ddz.js ddz.wasm ddz.data ddz-data.js fonts/wqy-microhei.woff2)
version="$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)"
list="$(printf '"%s", ' "${files[@]}")"
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|${list%, }|" "$root/web/sw.js" >"$out/sw.js"

total=0
for f in "${files[@]}" sw.js; do total=$((total + $(stat -c %s "$out/$f"))); done
gz=0
for f in "${files[@]}" sw.js; do gz=$((gz + $(gzip -9 -c "$out/$f" | wc -c))); done
say "built $out: $(( total / 1024 )) KiB in ${#files[@]} files and the service worker ($(( gz / 1024 )) KiB gzip-compressed)"
