#!/usr/bin/env bash
# Installs every Debian package the project needs. Quiet and quick when all is there:
# apt-get update runs only when something is missing.
set -euo pipefail

packages=(
  build-essential g++-12 cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libxdamage-dev libxtst-dev libfreetype-dev libfontconfig-dev fontconfig
  fonts-liberation2 fonts-dejavu-core
  libpng-dev zlib1g-dev
  libcairo2-dev libimagequant-dev
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
