#!/usr/bin/env bash
# Regenerates the comparison pictures of docs/measuring.md and prints their measurements:
#   docs/compare-calf-saturator.png  Kelvara at its defaults against Calf
#                                    Saturator (Debian's calf-plugins, LV2) at
#                                    comparable drive, both played live;
#   docs/compare-quality.png         Kelvara at "Quality" 0 against 1, live.
# Usage: scripts/make-comparison-plots.sh [--render PATH] [--out DIR] [--quick]
#   --render  a built kelvara-render (default: build it in build/)
#   --out     where the pictures go (default: docs)
#   --quick   time the CPU figure on 1 s of audio instead of 20 (for tests)
set -euo pipefail
cd "$(dirname "$0")/.."
render=""
out=docs
cpu_seconds=20
while [ $# -gt 0 ]; do
  case "$1" in
    --render) render=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --quick) cpu_seconds=1; shift ;;
    *) echo "usage: $0 [--render PATH] [--out DIR] [--quick]" >&2; exit 2 ;;
  esac
done
if [ -z "$render" ]; then
  scripts/install-deps.sh
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j "$(nproc)" --target kelvara-render
  render=./build/kelvara-render
fi
mkdir -p "$out"

calf=http://calf.sourceforge.net/plugins/Saturator
# Calf at comparable drive: its saturation at 3.4 without blend gives the
# same THD as Kelvara's defaults (-27.9 dB for a 1 kHz sine at -6 dBFS).
"$render" --measure --realtime --cpu-seconds "$cpu_seconds" \
  --against "$calf" --set-b drive=3.4 --set-b blend=0 \
  --plot "$out/compare-calf-saturator.png"

echo
"$render" --measure --realtime --cpu-seconds "$cpu_seconds" \
  --set Quality=0 --against "$(dirname "$render")/Kelvara.so" --set-b Quality=1 \
  --plot "$out/compare-quality.png"
