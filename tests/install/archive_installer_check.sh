#!/usr/bin/env bash
# The portable archive's install.sh, on an archive laid out from this build's
# install, in a home that already holds things of its own:
#   - --user puts every edition and the tool in place, and the tool finds the
#     plug-in; a second --user replaces the first;
#   - --uninstall leaves the home exactly as it was;
#   - a file in the way that it did not install makes it refuse, changing
#     nothing; a file changed since the install is left where it is.
#
#   archive_installer_check.sh BUILD_DIR SOURCE_DIR WORK
set -euo pipefail
build=$1
source=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/usr" >/dev/null
"$source/packaging/linux/lay-out-archive.sh" "$work/usr" "$work/archive"

home=$work/home
mkdir -p "$home/.vst" "$home/.local/share/applications" "$home/.config"
echo "another plug-in" >"$home/.vst/Other.so"
snapshot() {
  (cd "$home" && find . -printf '%y %m %p\n' | LC_ALL=C sort &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}
installer() { env -u XDG_DATA_HOME HOME="$home" "$work/archive/install.sh" "$@"; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

snapshot >"$work/before"
installer --user >/dev/null
for file in .vst/Kelvara.so .vst3/Kelvara.vst3/Contents/x86_64-linux/Kelvara.so .clap/Kelvara.clap \
  .lv2/Kelvara.lv2/manifest.ttl .lv2/Kelvara.lv2/kelvara_dsp.so .local/bin/kelvara-render \
  .local/share/man/man1/kelvara-render.1; do
  [ -f "$home/$file" ] || fail "--user did not install ~/$file"
done
[ -x "$home/.local/bin/kelvara-render" ] || fail "the installed kelvara-render is not executable"
HOME=$home "$home/.local/bin/kelvara-render" --info | grep -q "Kelvara v1.0" ||
  fail "the installed kelvara-render does not find ~/.vst/Kelvara.so"
installer --user >/dev/null || fail "a second --user did not replace the first"
installer --uninstall >/dev/null
snapshot >"$work/after"
diff "$work/before" "$work/after" || fail "--uninstall did not leave the home as it was"

# Someone else's file in the way: nothing is installed, nothing replaced.
mkdir -p "$home/.clap"
echo "someone else's" >"$home/.clap/Kelvara.clap"
snapshot >"$work/before"
if installer --user >/dev/null 2>&1; then fail "--user replaced a file it did not install"; fi
snapshot >"$work/after"
diff "$work/before" "$work/after" || fail "a refused --user changed the home"
rm -r "$home/.clap"

# A file changed after the install outlives --uninstall, which says so.
installer --user >/dev/null
echo "edited" >>"$home/.lv2/Kelvara.lv2/presets.ttl"
if installer --uninstall >/dev/null 2>&1; then fail "--uninstall did not report the changed file"; fi
[ -f "$home/.lv2/Kelvara.lv2/presets.ttl" ] || fail "--uninstall removed a file changed since"
[ ! -e "$home/.vst/Kelvara.so" ] || fail "--uninstall left an unchanged file"
echo "install.sh --user and --uninstall: as expected"
