#!/usr/bin/env bash
# Builds the tile map generators (every tools/tilemaps/gen_*.cpp is one program) and runs each,
# writing the maps into Data/Tilemaps/ (or the folder given).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-"$root/Data/Tilemaps"}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$out"
for source in "$root"/tools/tilemaps/gen_*.cpp; do
    program="$build/$(basename "$source" .cpp)"
    g++ -std=c++20 -O2 -Wall -Wextra "$source" -o "$program"
    "$program" "$out"
done
