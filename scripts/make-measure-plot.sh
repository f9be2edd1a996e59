#!/usr/bin/env bash
# Regenerates docs/measure-kelvara.png, the README's picture of Kelvara at its
# default settings, played live (the real-time level: factor 4 at 48 kHz),
# and prints the measurements it shows.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target kelvara-render
mkdir -p docs
./build/kelvara-render --measure --realtime --plot docs/measure-kelvara.png
