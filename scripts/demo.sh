#!/usr/bin/env bash
# Builds the plug-in and the command-line host, and renders a demo signal
# through the plug-in, loaded as a host loads it. The result is
# out/demo-kelvara.wav. A Release build (no debug information; the same
# samples); tests and benchmarks are not built (scripts/test.sh builds and runs
# them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --demo
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVARA_TESTS=OFF -DKELVARA_BENCHMARKS=OFF \
  >/dev/null
cmake --build build -j "$(nproc)" --target Kelvara kelvara-render
mkdir -p out
./build/kelvara-render --make-demo out/demo-input.wav
./build/kelvara-render out/demo-input.wav out/demo-kelvara.wav
