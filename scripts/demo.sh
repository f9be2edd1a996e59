#!/usr/bin/env bash
# Builds the plug-in and renders a demo signal through it, loaded as a host
# loads it. The result is out/demo-kelvara.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p out
./build/kelvara-render --make-demo out/demo-input.wav
./build/kelvara-render out/demo-input.wav out/demo-kelvara.wav
