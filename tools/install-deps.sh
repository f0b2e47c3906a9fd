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
  ccache
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
