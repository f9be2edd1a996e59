#!/usr/bin/env bash
# A long run of the host fuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer: scripts/fuzz.sh [SEEDS [SEED_BASE [STEPS]]].
# SEEDS sequences (default 2000) from SEED_BASE (default: the current time,
# printed) of STEPS host actions each (default 300), split over the cores.
# Each failure prints the variables that replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

seeds=${1:-2000}
base=${2:-$(date +%s)}
steps=${3:-300}
jobs=$(nproc)

cmake -S . -B build-asan -G Ninja -DKELVARA_ASAN=ON -DKELVARA_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs" --target host_fuzz_test

logs=build-asan/fuzz-logs
mkdir -p "$logs"
echo "fuzzing $seeds sequences of $steps steps from seed $base on $jobs cores; logs in $logs"

share=$(( (seeds + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; j++)); do
  first=$(( base + j * share ))
  count=$(( seeds - j * share < share ? seeds - j * share : share ))
  (( count > 0 )) || break
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    KELVARA_FUZZ_SEED_BASE=$first KELVARA_FUZZ_SEEDS=$count KELVARA_FUZZ_STEPS=$steps \
    build-asan/tests/fuzz/host_fuzz_test >"$logs/seeds-$first.log" 2>&1 &
  pids+=($!)
done

status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
grep -h -A3 -E '^seed [0-9]+ step|Kelvara host fuzzer died|ERROR: AddressSanitizer|runtime error' \
  "$logs"/seeds-*.log || true
grep -h 'sequences of' "$logs"/seeds-*.log || true
[ "$status" -eq 0 ] && echo "fuzzing passed" || echo "fuzzing FAILED"
exit "$status"
