#!/usr/bin/env bash
# Checks the formatting, then builds everything and runs every test: once in a
# plain build, once in a build without the editor (no cairo, no X11), once under
# AddressSanitizer with UndefinedBehaviorSanitizer, once under ThreadSanitizer
# (the audio, automation and user-interface threads meet in the editor tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

scripts/format.sh --check

run_suite build
run_suite build-headless -DKELVARA_EDITOR=OFF -DKELVARA_BENCHMARKS=OFF
if ldd build-headless/Kelvara.so | grep -Ei 'cairo|libX11|pixman|png'; then
  echo "the plug-in built without an editor links graphics libraries" >&2
  exit 1
fi
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DKELVARA_ASAN=ON -DKELVARA_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  run_suite build-tsan -DKELVARA_TSAN=ON -DKELVARA_BENCHMARKS=OFF
