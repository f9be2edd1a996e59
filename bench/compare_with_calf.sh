#!/usr/bin/env bash
# Times Kelvara (the VST 2.4 build) against Calf Saturator (Debian's
# calf-plugins, LV2) side by side in one process and prints the ratios.
#   bench/compare_with_calf.sh [--instruction-set SET] [BUILD_DIR] [-- options of calf_side_by_side]
# SET (avx512, avx2 or baseline) holds Kelvara's kernels to that instruction
# set through KELVARA_INSTRUCTION_SET; the default is the widest this CPU runs.
# Needs calf-plugins and liblilv-dev (scripts/install-deps.sh installs both).
set -euo pipefail
cd "$(dirname "$0")/.."
set_name=
if [ "${1:-}" = "--instruction-set" ]; then
  set_name=${2:?--instruction-set needs avx512, avx2 or baseline}
  shift 2
fi
build=${1:-build}
shift || true
[ "${1:-}" = "--" ] && shift
case "$set_name" in
  "") ;;
  avx512 | avx2 | baseline)
    flag=$([ "$set_name" = avx512 ] && echo avx512f || echo "$set_name")
    if [ "$set_name" != baseline ] && ! grep -qw "$flag" /proc/cpuinfo; then
      echo "this CPU does not run $set_name" >&2
      exit 2
    fi
    ;;
  *) echo "unknown instruction set: $set_name (avx512, avx2 or baseline)" >&2; exit 2 ;;
esac
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DKELVARA_BENCHMARKS=ON >/dev/null  # scripts/demo.sh leaves them off
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target calf_side_by_side Kelvara
# The plug-in reads the variable once per process; avx512 is the widest set
# there is, so it narrows nothing and the variable is left unset.
unset KELVARA_INSTRUCTION_SET
if [ -n "$set_name" ] && [ "$set_name" != avx512 ]; then
  export KELVARA_INSTRUCTION_SET=$set_name
fi
echo "instruction set: ${set_name:-widest this CPU runs}"
"$build/bench/calf_side_by_side" "$build/Kelvara.so" "$@"
