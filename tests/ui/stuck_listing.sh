#!/usr/bin/env bash
# Mounts a folder whose listing sleeps for minutes (fuse/stuck_folder.c),
# lets the driver open the dialog on it and close the dialog while the
# listing hangs, and checks that the folder can then be unmounted cleanly:
# nothing of the ended program still holds it. Expects DRIVER, STUCK_FOLDER
# (the helper) and WINE from CTest, DISPLAY and WINEPREFIX from
# scripts/wine-env; STUCK_SECONDS, how long a listing sleeps, is 300 unless
# set (shorter, to measure how long a program that waits for it takes).
# FUSE is required: without it the test fails, saying why.
set -uo pipefail

if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
  echo "DISPLAY and WINEPREFIX must be set: run through scripts/test." >&2
  exit 1
fi
: "${DRIVER:?}" "${STUCK_FOLDER:?}" "${WINE:=wine}"
if [ ! -c /dev/fuse ] || ! command -v fusermount3 >/dev/null; then
  echo "FUSE is not available (/dev/fuse, fusermount3 from the package fuse3):" \
       "the stuck-listing test cannot run." >&2
  exit 1
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvela-stuck-XXXXXX")"
mount="$scratch/offline"
mkdir "$mount"
helper=""
unmount_and_end_helper() {
  mountpoint -q "$mount" && fusermount3 -uz "$mount"
  # KILL: a listing that sleeps on one of its threads would keep it alive.
  [ -n "$helper" ] && kill -KILL "$helper" 2>/dev/null && wait "$helper" 2>/dev/null
  helper=""
}
trap 'unmount_and_end_helper; rm -rf "$scratch"' EXIT

winpath() { printf 'Z:%s' "${1//\//\\}"; }

# run_case BUTTON: a fresh mount for each case, so that one case's hanging
# listing cannot stand in the way of the next.
run_case() {
  "$STUCK_FOLDER" "$mount" "$scratch/entered" "${STUCK_SECONDS:-300}" &
  helper=$!
  for _ in $(seq 1 100); do
    mountpoint -q "$mount" && break
    sleep 0.1
  done
  if ! mountpoint -q "$mount"; then
    echo "FAIL the FUSE folder could not be mounted on $mount" >&2
    return 1
  fi
  local ok=0
  MORVELA_STUCK_FOLDER="$(winpath "$mount")" MORVELA_STUCK_ENTERED="$(winpath "$scratch/entered")" \
    timeout 600 "$WINE" "$DRIVER" --gtest_filter="Buttons/StuckListingTest.*/$1" || ok=1
  # Once the share answers, nothing of the ended program holds the folder:
  # it unmounts, not "busy". (The kernel keeps a listing it passed on until
  # it is answered, whoever asked.)
  kill -USR1 "$helper"
  local tries
  for tries in $(seq 1 100); do
    fusermount3 -u "$mount" 2>/dev/null && break
    sleep 0.1
  done
  if ! mountpoint -q "$mount"; then
    echo "ok   $1: the folder unmounted cleanly after the program ended (try $tries)"
  else
    echo "FAIL $1: the folder could not be unmounted after the program ended; held by:" >&2
    local link
    for link in /proc/[0-9]*/fd/* /proc/[0-9]*/cwd; do
      [[ "$(readlink "$link" 2>/dev/null)" == "$mount"* ]] &&
        echo "  $link $(tr '\0' ' ' <"${link%/fd/*}/cmdline" 2>/dev/null)" >&2
    done
    ok=1
  fi
  unmount_and_end_helper
  return "$ok"
}

status=0
run_case Cancel || status=1
run_case Ok || status=1
exit "$status"
