#!/usr/bin/env bash
# Builds the plug-in and runs it the way a host does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
./build/kelvara-render --info
