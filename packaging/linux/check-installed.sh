#!/usr/bin/env bash
# Runs inside the throw-away Debian 12 system of scripts/check-package.sh, as
# root, with the hosts installed (lilv-utils, ardour, qtractor):
#
#   check-installed.sh kelvara_<version>-1_amd64.deb Kelvara-<version>-linux-x86_64.tar.gz
#
# Installs the .deb as a user would, checks that the hosts' own scanners and
# kelvara-render find every edition in the system folders, removes it and
# checks that none of its files is left; then installs the archive for a user
# and for the system and takes it away again, checking that the home folder
# and /usr/local are as they were. Prints one line per check, and fails if any
# check does.
set -uo pipefail
deb=$1
archive=$2
failures=0
work=$(mktemp -d)

pass() { echo "PASS  $*"; }
fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: runs the command, its output in the log.
check() {
  local what=$1
  shift
  if "$@" >"$work/log" 2>&1; then pass "$what"; else
    fail "$what"
    sed 's/^/      /' "$work/log" | tail -20
  fi
}

# A folder's contents with their types, modes and checksums, to compare.
snapshot() {
  (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

version=$(dpkg-deb -f "$deb" Version)
release=${version%-*}

# --- The Debian package ---------------------------------------------------
check "apt install ./$(basename "$deb")" \
  env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb"
dpkg -L kelvara | LC_ALL=C sort >"$work/files"

lv2_listed() { lv2ls | grep -qx 'urn:fenmarrow:kelvara'; }
check "lv2ls lists urn:fenmarrow:kelvara" lv2_listed

# Scanners' listings are kept whole and then searched: a search that stops at
# the first match would cut the scanner's output short.
ardour_scan() {
  local scanner=$1 plugin=$2 home=$work/ardour-home listing
  rm -rf "$home"
  mkdir -p "$home"
  listing=$(HOME=$home XDG_CACHE_HOME=$home/cache LD_LIBRARY_PATH=/usr/lib/ardour7 \
    timeout 120 "/usr/lib/ardour7/$scanner" -f "$plugin" 2>&1) || return 1
  echo "$listing"
  grep -q "Found Plugin: .*Kelvara" <<<"$listing"
}
check "Ardour's VST3 scanner lists /usr/lib/vst3/Kelvara.vst3" \
  ardour_scan ardour-vst3-scanner /usr/lib/vst3/Kelvara.vst3
check "Ardour's VST scanner lists /usr/lib/vst/Kelvara.so" \
  ardour_scan ardour-vst-scanner /usr/lib/vst/Kelvara.so

qtractor_scan() {
  local listing
  listing=$(echo "CLAP:/usr/lib/clap/Kelvara.clap" |
    timeout 60 /usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan 2>&1) || return 1
  echo "$listing"
  grep -q '^CLAP|Kelvara|2:2|0:0|22:[0-9]*|.*|/usr/lib/clap/Kelvara.clap|0|' <<<"$listing"
}
check "qtractor_plugin_scan lists /usr/lib/clap/Kelvara.clap" qtractor_scan

version_matches() { [ "$(kelvara-render --version)" = "kelvara-render $release" ]; }
check "kelvara-render --version says $release, as the package" version_matches
check "man kelvara-render" sh -c 'man -P cat kelvara-render | grep -q "kelvara-render"'

# Every edition renders the demo through the tool as installed, and gives the
# same file for the same values: the CLAP, VST 2.4 and VST3 editions at their
# defaults as for an export; the LV2 edition and the CLAP one live, without
# hiss and drift (the tool's LV2 host runs a block before the render, which
# moves the random generators on, and at the offline level its render
# differs). Sun .au files, whose header holds no time, unlike a float WAV's.
renders() {
  local quiet=(--realtime --set Noise=0 --set "Analog Drift=0")
  cd "$work" || return 1
  kelvara-render --make-demo in.wav &&
    kelvara-render --plugin /usr/lib/clap/Kelvara.clap in.wav clap.au &&
    kelvara-render in.wav vst.au &&
    kelvara-render --plugin /usr/lib/vst3/Kelvara.vst3 in.wav vst3.au &&
    kelvara-render "${quiet[@]}" --plugin /usr/lib/clap/Kelvara.clap in.wav clap-live.au &&
    kelvara-render "${quiet[@]}" --plugin urn:fenmarrow:kelvara in.wav lv2-live.au &&
    cmp clap.au vst.au && cmp clap.au vst3.au && cmp clap-live.au lv2-live.au
}
check "kelvara-render --plugin /usr/lib/clap/Kelvara.clap renders, as the other editions do" renders

check "apt remove kelvara" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q kelvara
# Nothing of it is left: no file, and no folder but those other packages own.
left_behind() {
  local path status=0
  while read -r path; do
    [ "$path" != /. ] && [ -e "$path" ] || continue
    if [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1; then continue; fi
    echo "left: $path"
    status=1
  done <"$work/files"
  return $status
}
check "after apt remove, none of the package's files is left" left_behind

# --- The portable archive -------------------------------------------------
mkdir -p "$work/archive"
tar -xzf "$archive" -C "$work/archive"
unpacked=$(find "$work/archive" -mindepth 1 -maxdepth 1 -type d)
chmod -R a+rX "$work"

# For one user, as that user, in a home that already has a plug-in of
# another's in ~/.vst.
id tester >/dev/null 2>&1 || useradd --create-home tester
home=/home/tester
runuser -u tester -- mkdir -p "$home/.vst" "$home/.config"
runuser -u tester -- sh -c "echo other > $home/.vst/Other.so"
snapshot "$home" >"$work/home-before"
as_tester() { runuser -u tester -- env HOME=$home PATH=/usr/bin:/bin "$@"; }
check "install.sh --user" as_tester "$unpacked/install.sh" --user
user_install_works() {
  as_tester "$home/.local/bin/kelvara-render" --info | grep -q "Kelvara v1.0" &&
    as_tester env LV2_PATH="$home/.lv2" lv2ls | grep -qx 'urn:fenmarrow:kelvara' &&
    [ -f "$home/.vst3/Kelvara.vst3/Contents/x86_64-linux/Kelvara.so" ] &&
    [ -f "$home/.clap/Kelvara.clap" ] && [ -f "$home/.vst/Kelvara.so" ]
}
check "the user's install: kelvara-render finds ~/.vst/Kelvara.so, lv2ls ~/.lv2, the bundles in place" \
  user_install_works
check "install.sh --uninstall" as_tester "$unpacked/install.sh" --uninstall
snapshot "$home" >"$work/home-after"
check "after --uninstall the home folder is as it was" diff "$work/home-before" "$work/home-after"

mkdir -p /usr/local
snapshot /usr/local >"$work/local-before"
check "install.sh --system" "$unpacked/install.sh" --system
system_install_works() {
  /usr/local/bin/kelvara-render --info | grep -q "Kelvara v1.0" &&
    lv2ls | grep -qx 'urn:fenmarrow:kelvara'
}
check "the system's install: kelvara-render finds /usr/local/lib/vst, lv2ls /usr/local/lib/lv2" \
  system_install_works
check "install.sh --uninstall --system" "$unpacked/install.sh" --uninstall --system
snapshot /usr/local >"$work/local-after"
check "after --uninstall /usr/local is as it was" diff "$work/local-before" "$work/local-after"

rm -rf "$work"
echo
if [ "$failures" -eq 0 ]; then echo "all checks passed"; else echo "$failures checks failed"; fi
[ "$failures" -eq 0 ]
