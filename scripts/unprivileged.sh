#!/usr/bin/env bash
# Runs a test program as the user `nobody` when started as root, and as it is
# otherwise. Tests of files and directories that cannot be read need this:
# permission bits do not stop root, so as root they would prove nothing.
#
# Usage: scripts/unprivileged.sh [--needs FILE]... PROGRAM [ARG...]
#
# PROGRAM and every FILE (programs it runs by their absolute paths) must be
# readable and executable by nobody. When a directory on the way to one of
# them is closed to nobody (a clone in a `mktemp -d` folder, a home directory)
# or the file itself is, the program runs in a private mount namespace where
# a fresh world-readable copy of each sits at its own path, on a tmpfs laid
# over the closed directory. Nothing outside that namespace changes mode.
#
# nobody gets a private directory as HOME, TMPDIR and working directory; the
# rest of the environment (sanitizer options among it) passes through.
set -euo pipefail

in_namespace=
if [ "${1-}" = --in-namespace ]; then
  in_namespace=$2
  shift 2
fi
needs=()
while [ "${1-}" = --needs ]; do
  needs+=("$(realpath "$2")")
  shift 2
done
(($#)) || { echo "usage: $0 [--needs FILE]... PROGRAM [ARG...]" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then exec "$@"; fi
# nobody starts in its own directory, so the program is named by its full path.
program=$(type -P "$1") || { echo "$0: $1: no such program" >&2; exit 127; }
program=$(realpath "$program")
shift
set -- "$program" "$@"
forwarded=()
for file in "${needs[@]}"; do forwarded+=(--needs "$file"); done
needs+=("$program")

uid=$(id -u nobody)
gid=$(id -g nobody)
as_nobody() { setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"; }
usable() { as_nobody test -r "$1" -a -x "$1"; }

# The topmost directory on the way to $1 that nobody cannot search; $1's own
# directory when only the file is closed; nothing when nobody can use $1.
closed_directory() {
  local path=$1 dir= part
  local -a parts
  IFS=/ read -ra parts <<<"${path#/}"
  for part in "${parts[@]:0:${#parts[@]}-1}"; do
    dir=$dir/$part
    as_nobody test -x "$dir" || { echo "$dir"; return; }
  done
  usable "$path" || dirname "$path"
}

run_as_nobody() {
  local home=$1
  shift
  cd "$home"
  HOME=$home TMPDIR=$home as_nobody "$@"
}

if [ -n "$in_namespace" ]; then
  umask 022
  # Copy first: the tmpfs hides the originals. Outer closed directories are
  # covered before the ones inside them.
  mkdir "$in_namespace/copies"
  closed=()
  for i in "${!needs[@]}"; do
    cp "${needs[$i]}" "$in_namespace/copies/$i"
    dir=$(closed_directory "${needs[$i]}")
    [ -z "$dir" ] || closed+=("$dir")
  done
  while read -r dir; do
    [ -n "$dir" ] || continue
    mkdir -p "$dir"
    mount -t tmpfs -o mode=755 quorvane-unprivileged "$dir"
  done < <(printf '%s\n' "${closed[@]}" | sort -u | awk '{ print length, $0 }' | sort -n | cut -d' ' -f2-)
  for i in "${!needs[@]}"; do
    if ! usable "${needs[$i]}"; then
      mkdir -p -m 755 "$(dirname "${needs[$i]}")"
      install -m 755 "$in_namespace/copies/$i" "${needs[$i]}"
    fi
  done
  run_as_nobody "$in_namespace/home" "$@"
  exit
fi

# Under /tmp rather than $TMPDIR, which for root may be a folder closed to
# others (pam_tmpdir's /tmp/user/0).
scratch=$(mktemp -d /tmp/quorvane-unprivileged.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir -m 700 "$scratch/home"
chown "$uid:$gid" "$scratch/home"

reachable=1
for file in "${needs[@]}"; do
  [ -z "$(closed_directory "$file")" ] || reachable=
done
status=0
if [ -n "$reachable" ]; then
  run_as_nobody "$scratch/home" "$@" || status=$?
else
  unshare --mount --propagation private -- \
    "$BASH" "$0" --in-namespace "$scratch" "${forwarded[@]}" "$@" || status=$?
fi
exit "$status"
