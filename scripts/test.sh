#!/usr/bin/env bash
# Checks the formatting, then builds and runs every test in five
# configurations: plain; without the editor (no cairo, no X11: the plain
# build links editor-free binaries into build/headless/ from its own objects,
# and the tests labelled "headless" run on them); under AddressSanitizer with
# UndefinedBehaviorSanitizer; under ThreadSanitizer (the audio, automation and
# user-interface threads meet in the editor tests); Windows (cross-built with
# MinGW-w64 into build-windows/, the tests run under Wine). Ends with the time
# the configure steps took together and one line per configuration: build
# time, test time, ctest entries passed (a test program each) and the cases
# they ran.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
summary=("configuration         build             tests")
trap 'printf "%s\n" "${summary[@]}"' EXIT

# configure DIR [cmake options]: configures a build tree, its output in
# DIR/configure.log, shown if it fails.
configure() {
  local dir=$1; shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1 || {
    cat "$dir/configure.log" >&2
    return 1
  }
}

# build DIR: sets build_seconds, and headless_seconds to the time of the steps
# that made build/headless/.
build() {
  local dir=$1
  local start=$SECONDS logged=0
  [ -f "$dir/.ninja_log" ] && logged=$(wc -l <"$dir/.ninja_log")
  cmake --build "$dir" -j "$jobs"
  build_seconds=$((SECONDS - start))
  headless_seconds=$(tail -n +$((logged + 1)) "$dir/.ninja_log" |
    awk '$4 ~ /headless/ && !seen[$1 " " $2]++ { ms += $2 - $1 } END { printf "%d", ms / 1000 }')
}

# count_cases DIR: the gtest cases in the result files the test programs
# wrote to DIR (each ctest entry is a whole program); 0 when none wrote one.
count_cases() {
  local files=("$1"/*.xml)
  if [ ! -e "${files[0]}" ]; then
    echo 0
    return
  fi
  sed -n 's/^<testsuites tests="\([0-9]*\)".*/\1/p' "${files[@]}" |
    awk '{ n += $1 } END { print n + 0 }'
}

# run_tests NAME DIR BUILD_TEXT [ctest options]: runs the tests and adds the
# configuration's line to the summary, whether they pass or not.
run_tests() {
  local name=$1 dir=$2 built=$3; shift 3
  local start=$SECONDS log status=0
  log=$(mktemp)
  rm -rf "$dir/test-results"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log" || status=$?
  local counts failed total passed="no test result"
  counts=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)
  rm -f "$log"
  if [ -n "$counts" ]; then
    failed=${counts%% *}
    total=${counts##* }
    passed="$((total - failed)) of $total passed, $(count_cases "$dir/test-results") cases"
  fi
  summary+=("$(printf '%-21s %-17s %4d s  %s' "$name" "$built" $((SECONDS - start)) "$passed")")
  return "$status"
}

scripts/format.sh --check

# The Windows build's libpng, built from Debian's source package into the
# build tree (about a minute, once).
start=$SECONDS
scripts/build-windows-deps.sh build-windows
summary+=("$(printf '%-21s %4d s' "Windows libraries" $((SECONDS - start)))")

# The four trees are configured at once: cmake's configure step keeps one
# core busy for some seconds. build/ is shared with scripts/demo.sh, which
# configures it as a Release build without tests.
start=$SECONDS
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARA_TESTS=ON \
  -DKELVARA_BENCHMARKS=ON -DKELVARA_HEADLESS_TESTS=ON &
plain=$!
configure build-asan -DKELVARA_ASAN=ON -DKELVARA_BENCHMARKS=OFF \
  -DKELVARA_HEADLESS_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug &
asan=$!
configure build-tsan -DKELVARA_TSAN=ON -DKELVARA_BENCHMARKS=OFF \
  -DKELVARA_HEADLESS_TESTS=OFF &
tsan=$!
# Windows: optimised as the plain build is, without debug information, which
# nothing reads under Wine. Its test of the samples against the Linux
# editions' renders with build/'s Kelvara.so.
configure build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DKELVARA_LINUX_BUILD="$PWD/build" &
windows=$!
wait $plain
wait $asan
wait $tsan
wait $windows
summary+=("$(printf '%-21s %4d s' "configure (all four)" $((SECONDS - start)))")

build build
run_tests plain build "$(printf '%4d s' "$build_seconds")" -LE headless

if ldd build/headless/Kelvara.so | grep -Ei 'cairo|libX11|pixman|png'; then
  echo "the plug-in built without an editor links graphics libraries" >&2
  exit 1
fi
run_tests "without the editor" build "$(printf '%4d s of plain' "$headless_seconds")" -L headless

build build-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_tests "ASan+UBSan" build-asan "$(printf '%4d s' "$build_seconds")"

build build-tsan
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  run_tests "TSan" build-tsan "$(printf '%4d s' "$build_seconds")"

# The Windows tests run under Wine in a prefix of the build tree's own. One
# wine server is kept for the whole run, started with the prefix before ctest
# (otherwise every program pays for starting one, and a service started
# inside a test's output pipe can hold ctest up), and stopped after.
build build-windows
# Debian's wine64 keeps its programs in /usr/lib/wine unless the wine
# package adds the commands.
export PATH=$PATH:/usr/lib/wine
export WINEPREFIX=$PWD/build-windows/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start=$SECONDS
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null || true; printf "%s\n" "${summary[@]}"' EXIT
wine64 wineboot --init >/dev/null 2>&1
summary+=("$(printf '%-21s %4d s' "Wine prefix" $((SECONDS - start)))")
run_tests "Windows (Wine)" build-windows "$(printf '%4d s' "$build_seconds")"
