#!/usr/bin/env bash
# Times Kelvara (the VST 2.4 build) against Calf Saturator (Debian's
# calf-plugins, LV2) side by side in one process and prints the ratios.
#   bench/compare_with_calf.sh [BUILD_DIR] [-- options of calf_side_by_side]
# Needs calf-plugins and liblilv-dev (scripts/install-deps.sh installs both).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
[ "${1:-}" = "--" ] && shift
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DKELVARA_BENCHMARKS=ON >/dev/null  # scripts/demo.sh leaves them off
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target calf_side_by_side Kelvara
"$build/bench/calf_side_by_side" "$build/Kelvara.so" "$@"
