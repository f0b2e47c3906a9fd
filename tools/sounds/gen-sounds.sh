#!/usr/bin/env bash
# Builds the placeholder sound generator and writes the WAV files into Data/Audio/ (or the folder given).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-"$root/Data/Audio"}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra $(pkg-config --cflags sndfile) "$root/tools/sounds/gen_sounds.cpp" \
    -o "$build/gen_sounds" $(pkg-config --libs sndfile)
mkdir -p "$out"
"$build/gen_sounds" "$out"
