#!/usr/bin/env bash
# The suite as a newcomer runs it on a new machine: a minimal Debian 12 root (debootstrap, minbase)
# with git alone added, the repository cloned into root's home there (/root is 0700, so no other
# account can enter the checkout), and ./test.sh run inside it with /proc, /dev and /sys bound.
#
#   tools/fresh-root-test.sh [REPOSITORY]      (default: the repository this script is in)
#
# What is cloned is the repository's HEAD: commit first. Needs root (chroot, mount), debootstrap
# and Debian's archive. The bootstrapped root and every package downloaded into it are kept in
# $VENDARO_FRESH_ROOT_CACHE (default /var/cache/vendaro-fresh-root), outside the checkout, so that
# later runs, CI's among them, download nothing again; each run works in a new copy of that root
# and removes it at the end. Exits with the status of ./test.sh inside the root.
set -euo pipefail

repo=$(git -C "${1:-$(dirname "$0")}" rev-parse --show-toplevel)
cache=${VENDARO_FRESH_ROOT_CACHE:-/var/cache/vendaro-fresh-root}
mirror=http://deb.debian.org/debian
suite=bookworm
base="$cache/debian12-minbase-git.tar.gz"
archives="$cache/apt-archives"

fail() { echo "fresh-root-test: $*" >&2; exit 1; }
step() { echo "== fresh root: $* ($(date +%T))"; }

[ "$(id -u)" -eq 0 ] || fail "it needs root (chroot, mount)"
command -v debootstrap > /dev/null || fail "debootstrap is missing (tools/install-deps.sh installs it)"
mkdir -p "$cache/roots" "$archives"

# The mounts of a root, innermost first; each is a slave of the machine's, so that unmounting them
# never reaches the machine's own /dev or /sys.
unmount_root() {
  local r=$1 m
  for m in $(findmnt -rn -o TARGET | grep -F "$r/" | sort -r); do umount -l "$m" 2> /dev/null || true; done
}
# Roots left by a run that was killed.
for old in "$cache"/roots/*; do
  [ -d "$old" ] || continue
  unmount_root "$old"
  rm -rf --one-file-system "$old"
done

if [ ! -f "$base" ]; then
  step "bootstrapping Debian 12 (minbase) from $mirror, once"
  fresh="$cache/bootstrap"
  rm -rf --one-file-system "$fresh"
  debootstrap --variant=minbase "$suite" "$fresh" "$mirror" > "$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log"; fail "debootstrap could not make a Debian 12 root"; }
  cat > "$fresh/etc/apt/sources.list" << EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb http://deb.debian.org/debian-security $suite-security main
EOF
  cp /etc/resolv.conf "$fresh/etc/resolv.conf"
  mount -t proc proc "$fresh/proc"
  if ! chroot "$fresh" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin sh -c \
       'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git' \
       > "$cache/git.log" 2>&1; then
    umount -l "$fresh/proc"
    tail -20 "$cache/git.log"
    fail "git could not be installed into the root"
  fi
  umount -l "$fresh/proc"
  rm -rf "$fresh"/var/cache/apt/archives/*.deb "$fresh"/var/lib/apt/lists/*
  tar -C "$fresh" -czf "$base.tmp" . && mv "$base.tmp" "$base"
  rm -rf --one-file-system "$fresh"
fi

root=$(mktemp -d "$cache/roots/debian12-XXXXXX")
cleanup() {
  unmount_root "$root"
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

step "a new copy of the root"
tar -C "$root" -xzf "$base"
chmod 755 "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
for d in dev sys; do
  mount --rbind "/$d" "$root/$d"
  mount --make-rslave "$root/$d"
done
# The packages test.sh installs are downloaded once and kept for the next run.
mount --bind "$archives" "$root/var/cache/apt/archives"

step "cloning $repo into /root/p"
[ "$(stat -c %a "$root/root")" = 700 ] || fail "root's home in the new root is not 0700"
git clone -q --no-hardlinks "$repo" "$root/root/p"
echo "the checkout: $(git -C "$root/root/p" log -1 --format='%h %s')"

step "./test.sh inside the root"
status=0
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 TERM=dumb bash -c 'cd /root/p && ./test.sh' || status=$?
step "done: ./test.sh exited with $status"
exit "$status"
