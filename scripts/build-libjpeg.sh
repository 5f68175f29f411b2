#!/usr/bin/env bash
# Cross-builds libjpeg-turbo for the target from Debian's source package.
# Usage: build-libjpeg.sh <deps-dir>   (result: <deps-dir>/libjpeg/{include,lib})
# The result is cached: nothing happens when the library is already there.
set -euo pipefail
deps=$(realpath -m "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
out="$deps/libjpeg"
[ -f "$out/lib/libjpeg.a" ] && [ -f "$out/include/jpeglib.h" ] && exit 0

work="$deps/libjpeg-src"
rm -rf "$work" && mkdir -p "$work"
cd "$work"
apt-get source -q libjpeg-turbo >source.log 2>&1 || { cat source.log; exit 1; }
src=$(find . -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
[ -n "$src" ] || { echo "libjpeg-turbo source not unpacked" >&2; exit 1; }

simd=ON
command -v nasm >/dev/null 2>&1 || simd=OFF
mkdir -p build && cd build
cmake -G Ninja "../$src" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=$simd -DCMAKE_INSTALL_PREFIX="$out" >configure.log 2>&1 \
    || { cat configure.log; exit 1; }
ninja install >build.log 2>&1 || { tail -n 40 build.log; exit 1; }
cd "$deps" && rm -rf "$work"
echo "libjpeg-turbo built into $out (SIMD $simd)"
