#!/bin/sh
# Installs Kelvara from this archive, for one user or for everyone, and takes
# it away again.
#
#   ./install.sh --user                  ~/.vst, ~/.vst3, ~/.clap, ~/.lv2 and ~/.local/bin
#   ./install.sh --system                /usr/local/lib/{vst,vst3,clap,lv2} and /usr/local/bin (as root)
#   ./install.sh --uninstall [--user | --system]
#
# An install records every file it wrote, with its checksum, and every folder
# it had to make; --uninstall removes exactly those: a file changed since is
# left where it is (and named), a folder only goes when it is empty. An
# install over an earlier one of this script removes that one first. It
# refuses to replace files it did not install itself.
set -eu

here=$(cd "$(dirname "$0")" && pwd)

usage() {
  sed -n '2,8s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

mode=""
scope=""
for arg in "$@"; do
  case "$arg" in
    --user | --system) [ -z "$scope" ] || usage; scope=${arg#--} ;;
    --uninstall) [ -z "$mode" ] || usage; mode=uninstall ;;
    -h | --help) usage ;;
    *) echo "install.sh: unknown option '$arg'" >&2; usage ;;
  esac
done
[ -n "$mode" ] || mode=install
if [ "$mode" = install ] && [ -z "$scope" ]; then usage; fi

user_record() { echo "${XDG_DATA_HOME:-$HOME/.local/share}/kelvara/installed"; }
system_record=/usr/local/share/kelvara/installed

# Where each part goes, by scope: sets vst, vst3, clap, lv2, bin, man and record.
places() {
  case "$1" in
    user)
      [ -n "${HOME:-}" ] || { echo "install.sh: HOME is not set" >&2; exit 1; }
      vst=$HOME/.vst vst3=$HOME/.vst3 clap=$HOME/.clap lv2=$HOME/.lv2
      bin=$HOME/.local/bin man=${XDG_DATA_HOME:-$HOME/.local/share}/man/man1
      record=$(user_record)
      ;;
    system)
      vst=/usr/local/lib/vst vst3=/usr/local/lib/vst3 clap=/usr/local/lib/clap
      lv2=/usr/local/lib/lv2 bin=/usr/local/bin man=/usr/local/share/man/man1
      record=$system_record
      ;;
  esac
}

checksum() { sha256sum "$1" | cut -d' ' -f1; }

# make_folder DIR: makes DIR and the missing folders above it, and records
# each one it made ("d PATH", outermost first).
make_folder() {
  [ -d "$1" ] && return
  make_folder "$(dirname "$1")"
  mkdir "$1"
  chmod 755 "$1"
  echo "d $1" >>"$log"
}

# put FILE DEST MODE: copies one file and records it ("f CHECKSUM PATH").
put() {
  make_folder "$(dirname "$2")"
  cp "$1" "$2"
  chmod "$3" "$2"
  echo "f $(checksum "$2") $2" >>"$log"
}

# put_tree SOURCE DEST: a bundle, file by file, in a stable order.
put_tree() {
  make_folder "$2"
  (cd "$1" && find . -type d | LC_ALL=C sort) | while read -r dir; do
    make_folder "$2/${dir#./}"
  done
  (cd "$1" && find . -type f | LC_ALL=C sort) | while read -r file; do
    put "$1/${file#./}" "$2/${file#./}" 644
  done
}

# What the archive holds, as SOURCE DEST pairs, one a line.
contents() {
  echo "plugins/Kelvara.so $vst/Kelvara.so"
  echo "plugins/Kelvara.vst3 $vst3/Kelvara.vst3"
  echo "plugins/Kelvara.clap $clap/Kelvara.clap"
  echo "plugins/Kelvara.lv2 $lv2/Kelvara.lv2"
  echo "bin/kelvara-render $bin/kelvara-render"
  echo "man/kelvara-render.1 $man/kelvara-render.1"
}

uninstall() {
  [ -f "$record" ] || { echo "install.sh: nothing installed here ($record is missing)" >&2; return 1; }
  kept=0
  while read -r kind a b; do
    [ "$kind" = f ] || continue
    if [ ! -e "$b" ]; then
      continue
    elif [ "$(checksum "$b")" = "$a" ]; then
      rm -f "$b"
    else
      echo "install.sh: $b changed since it was installed: left in place" >&2
      kept=1
    fi
  done <"$record"
  # The folders it made, innermost first, each only if nothing else is in it.
  folders=$(sed -n 's/^d //p' "$record" | sort -r)
  rm -f "$record"
  echo "$folders" | while read -r dir; do
    if [ -n "$dir" ]; then rmdir "$dir" 2>/dev/null || true; fi
  done
  echo "Kelvara removed from ${scope}'s folders."
  return $kept
}

install_here() {
  if [ -f "$record" ]; then
    echo "An earlier install is there: removing it first."
    uninstall
  fi
  # Nothing of anyone else's is replaced.
  taken=$(contents | while read -r _ dest; do
    if [ -e "$dest" ]; then echo "  $dest"; fi
  done)
  if [ -n "$taken" ]; then
    printf 'install.sh: these are in the way, and not installed by this script:\n%s\n' "$taken" >&2
    exit 1
  fi
  # The record goes in place first, and grows with every folder and file, so
  # that --uninstall also clears an install that stopped half-way.
  log=$(mktemp)
  make_folder "$(dirname "$record")"
  mv "$log" "$record"
  chmod 644 "$record"
  log=$record
  contents | while read -r source dest; do
    if [ -d "$here/$source" ]; then
      put_tree "$here/$source" "$dest"
    elif [ "$source" = bin/kelvara-render ]; then
      put "$here/$source" "$dest" 755
    else
      put "$here/$source" "$dest" 644
    fi
  done
  echo "Kelvara installed: $vst/Kelvara.so, $vst3/Kelvara.vst3, $clap/Kelvara.clap,"
  echo "$lv2/Kelvara.lv2 and $bin/kelvara-render."
  case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "$bin is not on your PATH: add it to run kelvara-render by name." ;;
  esac
  if [ "$scope" = system ]; then
    echo "Hosts that do not look in /usr/local/lib/clap find the CLAP edition through CLAP_PATH."
  fi
}

if [ "$mode" = uninstall ] && [ -z "$scope" ]; then
  # The user's install when there is one, else the system's.
  if [ -f "$(user_record)" ]; then scope=user; elif [ -f "$system_record" ]; then scope=system; else
    echo "install.sh: no install of this script found" >&2
    exit 1
  fi
fi
if [ "$scope" = system ] && [ "$(id -u)" -ne 0 ]; then
  echo "install.sh: --system writes to /usr/local: run it as root (sudo $0 $*)" >&2
  exit 1
fi
places "$scope"
umask 022
if [ "$mode" = install ]; then install_here; else uninstall; fi
