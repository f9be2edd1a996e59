#!/usr/bin/env bash
# Kelvara.dll under Wine writes the same samples as Kelvara.so on Linux, bit
# for bit, at every setting raw_render knows, on the kernels this CPU picks
# and on the AVX2 and two-lane ones (KELVARA_INSTRUCTION_SET), both rendered
# by our VST 2.4 host library built for each system. Both sides must also
# pick the same kernels.
#   same_bits.sh LINUX_RAW_RENDER LINUX_PLUGIN WINDOWS_RAW_RENDER WINDOWS_PLUGIN WINE WORK_DIR
set -euo pipefail
linux_render=$1 linux_plugin=$2 windows_render=$3 windows_plugin=$4 wine=$5 work=$6

# The Windows side gets Windows paths, on Wine's drive for the root folder.
winpath() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }

rm -rf "$work"
mkdir -p "$work"
"$linux_render" --make-input "$work/in.raw"

linux_set=$("$linux_render" --instruction-set)
windows_set=$("$wine" "$windows_render" --instruction-set | tr -d '\r')
echo "kernels picked: $linux_set on Linux, $windows_set on Windows"
[ "$linux_set" = "$windows_set" ] || { echo "the two systems pick different kernels" >&2; exit 1; }

failed=0
for set in default avx2 baseline; do
  mkdir -p "$work/$set/linux" "$work/$set/windows"
  if [ "$set" = default ]; then unset KELVARA_INSTRUCTION_SET; else export KELVARA_INSTRUCTION_SET=$set; fi
  "$linux_render" "$linux_plugin" "$work/in.raw" "$work/$set/linux"
  "$wine" "$windows_render" "$(winpath "$windows_plugin")" "$(winpath "$work/in.raw")" \
    "$(winpath "$work/$set/windows")"
  count=0
  for file in "$work/$set/linux"/*.raw; do
    name=$(basename "$file")
    if ! cmp -s "$file" "$work/$set/windows/$name"; then
      echo "setting ${name%.raw} on the $set kernels: the samples differ" >&2
      failed=1
    fi
    count=$((count + 1))
  done
  echo "$set kernels: $count settings compared"
  [ "$count" -gt 0 ] || failed=1
done
unset KELVARA_INSTRUCTION_SET
[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
