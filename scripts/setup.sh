#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need. Safe to run again.
set -euo pipefail
PKGS=(
  g++ cmake make pkg-config git python3
  nlohmann-json3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libimgui-dev libstb-dev fonts-wqy-microhei fonts-dejavu-core fontconfig
  libssl-dev libboost-dev libzstd-dev libzip-dev libenet-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth strace valgrind ccache
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}"
fi
