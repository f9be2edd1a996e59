#!/usr/bin/env bash
# Kelvara.dll under Wine writes the same samples as Kelvara.so on Linux, bit
# for bit, at every setting raw_render knows, on the kernels this CPU picks
# and on the AVX2 and two-lane ones (KELVARA_INSTRUCTION_SET), both rendered
# by our VST 2.4 host library built for each system. Both sides must also
# pick the same kernels, and their libpng must decode the editor's images to
# the same pixels.
#   same_bits.sh LINUX_BUILD WINDOWS_BUILD WINE WORK_DIR
set -euo pipefail
linux=$1 windows=$2 wine=$3 work=$4
linux_render=$linux/tests/windows/raw_render linux_plugin=$linux/Kelvara.so
windows_render=$windows/tests/windows/raw_render.exe windows_plugin=$windows/Kelvara.dll
resources=$(cd "$(dirname "$0")/../../resources" && pwd)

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
mkdir -p "$work/images"
for image in "$resources"/*.png; do
  name=$(basename "$image" .png)
  "$linux/tests/windows/png_decode" "$image" "$work/images/$name.linux"
  "$wine" "$windows/tests/windows/png_decode.exe" "$(winpath "$image")" \
    "$(winpath "$work/images/$name.windows")"
  if ! cmp -s "$work/images/$name.linux" "$work/images/$name.windows"; then
    echo "$name.png: libpng decodes other pixels on Windows" >&2
    failed=1
  fi
done
echo "images: $(ls "$resources"/*.png | wc -l) decoded alike"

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
