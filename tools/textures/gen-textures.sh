#!/usr/bin/env bash
# Builds the placeholder texture generators (every tools/textures/gen_*.cpp is one program) and runs
# each, writing the PNGs into Data/Textures/ (or the folder given).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-"$root/Data/Textures"}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$out"
for source in "$root"/tools/textures/gen_*.cpp; do
    program="$build/$(basename "$source" .cpp)"
    g++ -std=c++20 -O2 -Wall -Wextra $(pkg-config --cflags stb) "$source" -o "$program" $(pkg-config --libs stb)
    "$program" "$out"
done
