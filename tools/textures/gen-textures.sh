#!/usr/bin/env bash
# Builds the placeholder texture generator and writes the PNGs into Data/Textures/ (or the folder given).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-"$root/Data/Textures"}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra $(pkg-config --cflags stb) "$root/tools/textures/gen_textures.cpp" \
    -o "$build/gen_textures" $(pkg-config --libs stb)
mkdir -p "$out"
"$build/gen_textures" "$out"
