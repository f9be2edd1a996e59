#!/usr/bin/env bash
# Builds the Linux packages of the checked-out commit into out/:
#
#   out/kelvara_<version>-1_amd64.deb             the Debian package
#   out/Kelvara-<version>-linux-x86_64.tar.gz     the portable archive, with install.sh
#
# <version> is the project's version (CMakeLists.txt). A Release build in
# build-package/, hardened as Debian builds its packages, installed into a
# staging tree and stripped. The packages are reproducible: the same commit
# gives the same bytes from any folder (SOURCE_DATE_EPOCH is the commit's
# time, file names are mapped away from the build's folders, archives are
# sorted and owned by root). Ends by checking the .deb with lintian, which must
# report no error, and by printing the newest glibc and libstdc++ symbol
# versions the binaries need. scripts/check-package.sh installs the .deb on a throw-away system and
# checks that the hosts find it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package

export LC_ALL=C TZ=UTC
umask 022
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "package.sh: the work tree has uncommitted changes; they are packaged too" >&2
fi

tree=build-package
work=$tree/package
root=$work/root
rm -rf "$work"
mkdir -p "$root" out

# Debian's hardening (stack protector, stack clash protection, control-flow
# protection, fortified libc calls, read-only relocations bound at load) and
# no library the binaries use nothing of.
hardening="-fstack-protector-strong -fstack-clash-protection -fcf-protection -D_FORTIFY_SOURCE=2"
linking="-Wl,-z,relro -Wl,-z,now -Wl,--as-needed"
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKELVARA_TESTS=OFF -DKELVARA_BENCHMARKS=OFF -DKELVARA_EDITOR=ON -DKELVARA_VST3=ON \
  -DCMAKE_C_FLAGS="$hardening" -DCMAKE_CXX_FLAGS="$hardening" \
  -DCMAKE_EXE_LINKER_FLAGS="$linking" -DCMAKE_MODULE_LINKER_FLAGS="$linking" \
  -DCMAKE_SHARED_LINKER_FLAGS="$linking" \
  -DKELVARA_VST_DIR=lib/vst -DKELVARA_VST3_DIR=lib/vst3 -DKELVARA_CLAP_DIR=lib/clap \
  -DKELVARA_LV2_DIR=lib/lv2 -DKELVARA_BIN_DIR=bin -DKELVARA_MAN_DIR=share/man >/dev/null
cmake --build "$tree" -j "$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
[ -n "$version" ] || { echo "package.sh: no project version in $tree/CMakeCache.txt" >&2; exit 1; }
DESTDIR=$root cmake --install "$tree" --prefix /usr >/dev/null

# The installed tree: every part present, the binaries stripped as Debian
# strips them, no file naming the folders of this build.
for part in lib/vst/Kelvara.so lib/vst3/Kelvara.vst3/Contents/x86_64-linux/Kelvara.so \
  lib/clap/Kelvara.clap lib/lv2/Kelvara.lv2/manifest.ttl bin/kelvara-render \
  share/man/man1/kelvara-render.1; do
  [ -f "$root/usr/$part" ] || { echo "package.sh: the install lacks usr/$part" >&2; exit 1; }
done
is_elf() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; }
elf_files=()
while IFS= read -r -d '' file; do
  if is_elf "$file"; then elf_files+=("$file"); fi
done < <(find "$root" -type f -print0 | sort -z)
for file in "${elf_files[@]}"; do
  case "$file" in
    */usr/bin/*) strip --remove-section=.comment --remove-section=.note "$file" ;;
    *) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file" ;;
  esac
done
if grep -r -l -a -F -e "$PWD" -e "$(pwd -P)" "$root"; then
  echo "package.sh: the files above name the build's folders" >&2
  exit 1
fi
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/kelvara-render"

# The oldest glibc and libstdc++ whose symbol versions the plug-ins and the
# tool need: newest_version PREFIX FILE... prints the newest PREFIX_x.y.z.
newest_version() {
  local prefix=$1
  shift
  for file in "$@"; do objdump -T "$file"; done |
    grep -o "${prefix}_[0-9.]*" | sort -u -t. -k2,2n -k3,3n -k4,4n | tail -1
}
plugin_files=()
for file in "${elf_files[@]}"; do
  case "$file" in */usr/bin/*) ;; *) plugin_files+=("$file") ;; esac
done
needs="the plug-ins need $(newest_version GLIBC "${plugin_files[@]}") and"
needs+=" $(newest_version GLIBCXX "${plugin_files[@]}"), kelvara-render"
needs+=" $(newest_version GLIBC "$root/usr/bin/kelvara-render") and"
needs+=" $(newest_version GLIBCXX "$root/usr/bin/kelvara-render") (objdump -T)"

# The Debian package.
deb=$work/deb
cp -a "$root" "$deb"
doc=$deb/usr/share/doc/kelvara
mkdir -p "$doc" "$deb/DEBIAN"
cp packaging/linux/copyright "$doc/copyright"
cp README.md docs/formats.md docs/hosts.md docs/kelvara-render.md docs/measuring.md "$doc/"
maintainer=$(sed -n 's/^Maintainer: //p' packaging/linux/control.in)
{
  echo "kelvara ($version-1) unstable; urgency=medium"
  echo
  echo "  * Kelvara $version."
  echo
  echo " -- $maintainer  $(date -u -d "@$SOURCE_DATE_EPOCH" -R)"
} >"$doc/changelog.Debian"
# As Debian compresses them: the manual page, the changelog, and documents
# over 4 KiB.
gzip -9n "$deb/usr/share/man/man1/kelvara-render.1" "$doc/changelog.Debian"
find "$doc" -name '*.md' -size +4k -exec gzip -9n {} +
chmod 644 "$doc"/*

deb_elf_files=()
while IFS= read -r -d '' file; do
  if is_elf "$file"; then deb_elf_files+=("$file"); fi
done < <(find "$deb/usr" -type f -print0 | sort -z)
depends=$(
  cd "$work"
  mkdir -p debian
  printf 'Source: kelvara\n\nPackage: kelvara\nArchitecture: amd64\n' >debian/control
  dpkg-shlibdeps -O "${deb_elf_files[@]/#$work\//-e}" | sed -n 's/^shlibs:Depends=//p'
)
[ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps found no dependency" >&2; exit 1; }
# Installed-Size as dpkg-gencontrol counts it: KiB per file, rounded up, and
# one per folder.
installed_size=$(cd "$deb" && find usr \( -type f -printf '%s\n' \) -o \( -type d -printf '1024\n' \) |
  awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')
sed -e "s/@VERSION@/$version-1/" -e "s/@INSTALLED_SIZE@/$installed_size/" \
  -e "s/@DEPENDS@/$depends/" packaging/linux/control.in >"$deb/DEBIAN/control"
(cd "$deb" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$deb/DEBIAN/md5sums"
chmod 644 "$deb/DEBIAN/control" "$deb/DEBIAN/md5sums"
chmod 755 "$deb/DEBIAN"
find "$deb" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
deb_file=out/kelvara_${version}-1_amd64.deb
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$deb" "$deb_file" >/dev/null

# The portable archive.
name=Kelvara-$version-linux-x86_64
packaging/linux/lay-out-archive.sh "$root/usr" "$work/$name"
find "$work/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
tar_file=out/$name.tar.gz
tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  -C "$work" -cf - "$name" | gzip -9n >"$tar_file"

echo
lintian --fail-on error --tag-display-limit 0 "$deb_file" || {
  echo "package.sh: lintian reports errors in $deb_file" >&2
  exit 1
}
echo
sha256sum "$deb_file" "$tar_file"
echo "version $version (SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH)"
echo "$needs"
echo "depends: $depends"
