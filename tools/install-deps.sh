#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ make
  libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libepoxy-dev libgl-dev libegl-dev
  libimgui-dev libstb-dev rapidjson-dev libglm-dev
  libopenal-dev libsndfile1-dev
  xvfb xauth libgl1-mesa-dri mesa-utils xdotool imagemagick
  xdg-utils python3 fonts-dejavu-core
  ccache clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm fetches the editor fonts; any Node.js that brings its own npm will do.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The editor's fonts (SIL Open Font License), from a pinned npm package. Fonts/ is not kept in git;
# without the fonts the editor falls back to ImGui's own font.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
font_package="@expo-google-fonts/alegreya-sans@0.4.2"
if [ ! -f "$root/Fonts/AlegreyaSans-Black.ttf" ] || [ ! -f "$root/Fonts/AlegreyaSans-Bold.ttf" ]; then
  scratch="$(mktemp -d)"
  if (cd "$scratch" && npm pack --silent "$font_package" >/dev/null && tar -xzf ./*.tgz); then
    mkdir -p "$root/Fonts"
    cp "$scratch/package/900Black/AlegreyaSans_900Black.ttf" "$root/Fonts/AlegreyaSans-Black.ttf"
    cp "$scratch/package/700Bold/AlegreyaSans_700Bold.ttf" "$root/Fonts/AlegreyaSans-Bold.ttf"
  else
    echo "Editor fonts not fetched ($font_package): the editor uses ImGui's default font"
  fi
  rm -rf "$scratch"
fi
