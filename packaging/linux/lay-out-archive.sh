#!/usr/bin/env bash
# Lays out the portable archive's folder from an installed tree:
#
#   packaging/linux/lay-out-archive.sh USR DEST
#
# USR is what `cmake --install --prefix /usr` put under usr/ (lib/vst,
# lib/vst3, lib/clap, lib/lv2, bin, share/man); DEST becomes
#   plugins/Kelvara.so, Kelvara.vst3, Kelvara.clap, Kelvara.lv2
#   bin/kelvara-render, man/kelvara-render.1
#   install.sh, README.md, copyright, GPL-3
# The plug-ins sit in plugins/, not in folders named for their formats: lilv
# crashes on a relative LV2_PATH folder "lv2" that is not empty, and hosts
# started from this folder would meet one.
set -euo pipefail
usr=$1
dest=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

mkdir -p "$dest/plugins" "$dest/bin" "$dest/man"
cp "$usr/lib/vst/Kelvara.so" "$usr/lib/clap/Kelvara.clap" "$dest/plugins/"
cp -R "$usr/lib/vst3/Kelvara.vst3" "$usr/lib/lv2/Kelvara.lv2" "$dest/plugins/"
cp "$usr/bin/kelvara-render" "$dest/bin/"
cp "$usr/share/man/man1/kelvara-render.1" "$dest/man/"
cp "$here/install.sh" "$here/copyright" "$source_dir/README.md" "$dest/"
cp /usr/share/common-licenses/GPL-3 "$dest/GPL-3"

find "$dest" -type d -exec chmod 755 {} +
find "$dest" -type f -exec chmod 644 {} +
chmod 755 "$dest/install.sh" "$dest/bin/kelvara-render"
