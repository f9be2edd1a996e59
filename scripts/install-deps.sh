#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev libpng-dev zlib1g-dev
  libfftw3-dev libplplot-dev plplot-driver-cairo
  libcairo2-dev libpixman-1-dev libfontconfig-dev libx11-dev libxtst-dev libgtk-3-dev fonts-liberation
  xvfb xauth x11-utils xdotool
  lsp-plugins-vst calf-plugins
  lv2-dev liblilv-dev libsuil-dev lilv-utils sordi jalv jackd2
  python3-scipy python3-numpy
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
