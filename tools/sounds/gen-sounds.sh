#!/usr/bin/env bash
# Builds the placeholder sound generators (every tools/sounds/gen_*.cpp is one program) and runs each,
# writing the WAV files into Data/Audio/ (or the folder given).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-"$root/Data/Audio"}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$out"
for source in "$root"/tools/sounds/gen_*.cpp; do
    program="$build/$(basename "$source" .cpp)"
    g++ -std=c++20 -O2 -Wall -Wextra $(pkg-config --cflags sndfile) "$source" -o "$program" $(pkg-config --libs sndfile)
    "$program" "$out"
done
