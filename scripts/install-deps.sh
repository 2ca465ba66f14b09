#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: packages already present are
# skipped. As root it installs with apt-get; otherwise it prints the one command to run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3 clang clang-format libclang-rt-14-dev lld
  libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libcurl4-openssl-dev libarchive-dev zlib1g-dev
  libsdl2-dev libgl-dev libegl-dev libgles-dev libglm-dev libstb-dev libfmt-dev libtinygltf-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run as root:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
