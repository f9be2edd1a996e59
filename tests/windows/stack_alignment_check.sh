#!/usr/bin/env bash
# GCC for Windows cannot align a function's stack beyond 16 bytes, yet may
# take the slot of a 32- or 64-byte vector there as aligned: an aligned AVX
# move to or from such a slot faults whenever the stack happens to be off.
# Our kernels spill with unaligned moves; this keeps them so.
#   stack_alignment_check.sh OBJDUMP BINARY...
set -euo pipefail
objdump=$1; shift
status=0
for binary in "$@"; do
  found=$("$objdump" -d --no-show-raw-insn "$binary" |
    grep -E '[[:space:]]vmov(aps|apd|dqa|dqa32|dqa64)[[:space:]]' |
    grep -E '%[yz]mm' | grep -E '\(%r[sb]p' || true)
  if [ -n "$found" ]; then
    echo "$binary moves vectors to or from the stack as if it were aligned:" >&2
    echo "$found" | head -5 >&2
    status=1
  fi
done
exit "$status"
