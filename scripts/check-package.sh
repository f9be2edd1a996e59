#!/usr/bin/env bash
# Checks the packages scripts/package.sh wrote on a throw-away Debian 12
# system: a chroot made with debootstrap, into which the hosts are installed
# (lilv-utils, Ardour, Qtractor) and then the packages, as a user installs
# them (packaging/linux/check-installed.sh lists the checks).
#
#   scripts/check-package.sh [--keep]
#
# Needs root (debootstrap, chroot, mounts) and Debian's mirror (the
# environment variable KELVARA_DEBIAN_MIRROR names another). The bare system
# is kept in build-package/check-base.tar and reused; the chroot itself,
# build-package/check-root, is removed at the end unless --keep is given.
# Takes some minutes, most of them installing Ardour and Qtractor; not part
# of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package

keep=0
[ "${1:-}" = --keep ] && keep=1
mirror=${KELVARA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
version=$(sed -n 's/^project(Kelvara VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=out/kelvara_${version}-1_amd64.deb
archive=out/Kelvara-${version}-linux-x86_64.tar.gz
for file in "$deb" "$archive"; do
  [ -f "$file" ] || { echo "check-package.sh: $file is missing: run scripts/package.sh" >&2; exit 1; }
done
if [ "$(id -u)" -ne 0 ]; then
  echo "check-package.sh: run it as root (debootstrap, chroot and mounts need it)" >&2
  exit 1
fi

base=build-package/check-base.tar
root=$PWD/build-package/check-root

mounted() { findmnt -rn -o TARGET | grep -q "^$root\(/\|$\)"; }
unmount_all() {
  for target in $(findmnt -rn -o TARGET | grep "^$root\(/\|$\)" | sort -r); do
    umount "$target" || umount -l "$target"
  done
}
remove_root() {
  unmount_all
  if mounted; then
    echo "check-package.sh: something is still mounted in $root; not removing it" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}
finish() {
  if [ "$keep" -eq 1 ]; then unmount_all; else remove_root; fi
}

[ -d "$root" ] && remove_root
if [ ! -f "$base" ]; then
  echo "Making a bare Debian 12 system with debootstrap (once; kept in $base)"
  mkdir -p "$root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >build-package/debootstrap.log
  tar -C "$root" -cf "$base" .
  rm -rf --one-file-system "$root"
fi
mkdir -p "$root"
tar -C "$root" -xf "$base"
trap finish EXIT

mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
# No service starts inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
# Packages this machine has already fetched need not be fetched again.
cp -n /var/cache/apt/archives/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }
echo "Installing the hosts in the throw-away system"
in_root apt-get update -q >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  lilv-utils ardour qtractor man-db >/dev/null
in_root apt-get clean

mkdir -p "$root/tmp/packages"
cp "$deb" "$archive" packaging/linux/check-installed.sh "$root/tmp/packages/"
echo "Checking $(basename "$deb") and $(basename "$archive")"
in_root bash /tmp/packages/check-installed.sh "/tmp/packages/$(basename "$deb")" \
  "/tmp/packages/$(basename "$archive")"
