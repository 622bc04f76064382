#!/usr/bin/env bash
# Mounts a folder whose listing sleeps for minutes (fuse/stuck_folder.c),
# lets the driver open the dialog on it and close the dialog while the
# listing hangs, and checks that the folder can then be unmounted cleanly:
# nothing of the ended program still holds it. Expects DRIVER, STUCK_FOLDER
# (the helper) and WINE from CTest, DISPLAY and WINEPREFIX from
# scripts/wine-env. FUSE is required: without it the test fails, saying why.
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
cleanup() {
  mountpoint -q "$mount" && fusermount3 -uz "$mount"
  [ -n "$helper" ] && kill "$helper" 2>/dev/null && wait "$helper" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

"$STUCK_FOLDER" "$mount" "$scratch/entered" 300 &
helper=$!
for _ in $(seq 1 100); do
  mountpoint -q "$mount" && break
  sleep 0.1
done
if ! mountpoint -q "$mount"; then
  echo "the FUSE folder could not be mounted on $mount" >&2
  exit 1
fi

winpath() { printf 'Z:%s' "${1//\//\\}"; }
status=0
MORVELA_STUCK_FOLDER="$(winpath "$mount")" MORVELA_STUCK_ENTERED="$(winpath "$scratch/entered")" \
  timeout 600 "$WINE" "$DRIVER" --gtest_filter='Buttons/StuckListingTest.*' || status=1

# The ended program holds nothing of the folder: it unmounts, not "busy".
if timeout 10 fusermount3 -u "$mount"; then
  echo "ok   the folder unmounted cleanly after the program ended"
else
  echo "FAIL the folder could not be unmounted after the program ended" >&2
  status=1
fi
exit "$status"
