#!/usr/bin/env bash
# Installs the Debian packages that are missing, when any is.
#   scripts/install-deps.sh          everything the build, the tests and the tools need
#   scripts/install-deps.sh --demo   only what building Kelvara.so and kelvara-render needs
#   scripts/install-deps.sh --package  what the build and scripts/package.sh and
#                                      scripts/check-package.sh need
set -euo pipefail

# The plug-in (its editor: cairo, X11, libpng), the LV2 edition's headers (and
# the VST3 edition's interface headers, which juce-modules-source-data ships),
# GTK 3's, which its configuration asks for) and kelvara-render (libsndfile,
# FFTW, PLplot, and lilv for the LV2 plug-ins its host library loads).
packages=(
  build-essential cmake ninja-build pkg-config
  libsndfile1-dev libpng-dev zlib1g-dev
  libfftw3-dev libplplot-dev
  libcairo2-dev libpixman-1-dev libfontconfig-dev libx11-dev libgtk-3-dev
  lv2-dev liblilv-dev
  juce-modules-source-data
)

if [ "${1:-}" = "--package" ]; then
  # The manual page (help2man), the packages' tools (dpkg-shlibdeps, lintian)
  # and the throw-away system the installed package is checked on.
  packages+=(help2man dpkg-dev lintian debootstrap)
elif [ "${1:-}" != "--demo" ]; then
  # The tests, the benchmarks and the tools: their frameworks, a display and a
  # font for the editor, peer plug-ins and hosts, the LV2 host library and
  # tools, PLplot's picture driver, the filter design script's maths, lld,
  # which links the test programs faster, and qemu-user, which emulates a
  # first-generation x86-64 CPU; help2man writes kelvara-render's manual page.
  packages+=(
    clang-format lld help2man
    libgtest-dev libgmock-dev libbenchmark-dev
    plplot-driver-cairo
    libxtst-dev fonts-liberation
    xvfb xauth x11-utils xdotool
    lsp-plugins-vst calf-plugins ardour-lv2-plugins
    libsuil-dev lilv-utils sordi jalv jackd2
    qtractor
    ardour
    python3-scipy python3-numpy
    qemu-user
  )
  # The Windows editions, cross-built with MinGW-w64 (the thread model with
  # std::thread) and tested under Wine; dpkg-dev unpacks the Debian source
  # packages of the libraries they link (scripts/build-windows-deps.sh), and
  # googletest's sources build the Windows test programs' GoogleTest.
  packages+=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    wine64 dpkg-dev googletest
  )
fi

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
