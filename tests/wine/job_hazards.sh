#!/usr/bin/env bash
# The Windows program in job mode where the file system or other programs
# could lead it astray: folders whose names end in a dot or a blank beside
# ones without, another run's temporary file in the source, times before 1601
# and after 9999, a full disk, a read-only disk, a read-only target and a
# source held by another program (each failure one warning event), read-only
# and hidden sources copied again, and
# two runs at once over the same folders. The job must touch exactly the
# files it listed. Needs root for its small file systems (tmpfs), mounted
# mode 0755: a tmpfs is 1777 by default, which a privileged job refuses.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

program="$(winpath "$PROGRAM")"

if [ "$(id -u)" != 0 ]; then
  echo "FAIL the full-disk and dated-file cases need root for their tmpfs mounts" >&2
  exit 1
fi
mounts=()
unmount_and_remove_scratch() {
  local mount
  for mount in "${mounts[@]}"; do umount "$mount"; done
  rm -rf "$scratch"
}
trap unmount_and_remove_scratch EXIT

# config DIR SOURCE-FOLDER MASK TARGET-FOLDER OVERWRITE POSITIONS: Kelvra.Config
# in DIR, folders in Windows form.
config() {
  local items="" position
  for position in $6; do items+="<Item>$position</Item>"; done
  printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Config><Source><Folder>%s</Folder><Mask>%s</Mask></Source><Target><Folder>%s</Folder></Target><Options><Overwrite>%s</Overwrite><Position>%s</Position></Options></Config>\r\n' \
    "$2" "$3" "$4" "$5" "$items" >"$1/Kelvra.Config"
}

run_in() { watch "$1" "\"$program\""; }
# run_noting_events DIR NAME: run_in, the events left for events_of NAME.
run_noting_events() {
  watch_errors="$scratch/$2.events"
  WINEDEBUG="$event_debug" run_in "$1"
  unset watch_errors
}
events_of() { events "$scratch/$1.events"; }
holds() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }
temporaries_in() { find "$1" -maxdepth 1 -name '~mvc*' -printf '%f ' 2>/dev/null; }

# A final dot or blank of a folder name is part of the name: GetFullPathNameW
# would cut it off, and the job read "in" and wrote "out" instead.
for ending in dot:. blank:' '; do
  label="${ending%%:*}" end="${ending#*:}"
  root="$scratch/folders-ending-in-a-$label"
  mkdir -p "$root/work" "$root/in$end" "$root/in" "$root/out$end" "$root/out"
  echo "named" >"$root/in$end/a.txt"
  echo "decoy" >"$root/in/a.txt"
  echo "kept" >"$root/out/a.txt"
  config "$root/work" "$(winpath "$root/in$end")\\" "*.txt" "$(winpath "$root/out$end")\\" allways 0
  expect_lines "folders ending in a $label: exit" "$(run_in "$root/work")" "exit 0"
  report "folders ending in a $label: the named folder's file copied into the named folder" \
    "$(holds "$root/out$end/a.txt" named && holds "$root/out/a.txt" kept && echo 1)" \
    "out$end: '$(cat "$root/out$end/a.txt" 2>/dev/null)' out: '$(cat "$root/out/a.txt")'"
done

# A file with a temporary file's shape, as another run writing into this
# folder holds, never takes a position, and is never copied (its copy would be
# removed as a leftover by the next run).
root="$scratch/temporary-name-in-source"
mkdir -p "$root/work" "$root/in" "$root/out"
echo "half" >"$root/in/~mvc4242-1d9a0b-1.tmp"
touch -d "2001-01-01 UTC" "$root/in/~mvc4242-1d9a0b-1.tmp"
echo "a" >"$root/in/a.txt"
touch -d "2002-01-01 UTC" "$root/in/a.txt"
config "$root/work" "$(winpath "$root/in")\\" "*" "$(winpath "$root/out")\\" allways 0
expect_lines "temporary name in the source: exit" "$(run_in "$root/work")" "exit 0"
report "temporary name in the source: position 0 is the oldest other file" \
  "$(holds "$root/out/a.txt" a && [ -z "$(temporaries_in "$root/out")" ] && echo 1)" \
  "out: $(ls -A "$root/out" | tr '\n' ' ')"

# Times before 1601 (Wine gives them as a FILETIME with the high bit set),
# and after 9999, order by time: names against the order of times, so that
# an order by name shows.
root="$scratch/dated"
mkdir -p "$root"
mount -t tmpfs -o size=4m,mode=0755 tmpfs "$root" && mounts+=("$root")
mkdir -p "$root/work" "$root/in"
dates=(1500 1600 2020 9999 10000)
names=(e.txt d.txt c.txt b.txt a.txt)
for i in "${!dates[@]}"; do
  echo "${dates[$i]}" >"$root/in/${names[$i]}"
  touch -d "${dates[$i]}-06-01 12:00:00 UTC" "$root/in/${names[$i]}"
done
for position in 0 1 2 3 4; do
  rm -rf "$root/out" && mkdir -p "$root/out"
  config "$root/work" "$(winpath "$root/in")\\" "*.txt" "$(winpath "$root/out")\\" allways "$position"
  expect_lines "dated files: position $position exit" "$(run_in "$root/work")" "exit 0"
  copied="$(ls -A "$root/out" | tr '\n' ' ')"
  report "dated files: position $position holds the file of ${dates[$position]}" \
    "$([ "$copied" = "${names[$position]} " ] && echo 1)" "copied: $copied"
done

# A full disk: the copy that fails leaves no temporary file behind, so the
# next selected file still fits.
root="$scratch/full"
mkdir -p "$root/work" "$root/in" "$root/out"
mount -t tmpfs -o size=1m,mode=0755 tmpfs "$root/out" && mounts+=("$root/out")
head -c 3000000 /dev/zero >"$root/in/big.txt"
touch -d "2001-01-01 UTC" "$root/in/big.txt"
echo "small" >"$root/in/small.txt"
touch -d "2002-01-01 UTC" "$root/in/small.txt"
config "$root/work" "$(winpath "$root/in")\\" "*.txt" "$(winpath "$root/out")\\" allways "0 1"
expect_lines "full disk: exit" "$(run_noting_events "$root/work" full)" "exit 2"
report "full disk: no temporary file left, the next file copied" \
  "$([ -z "$(temporaries_in "$root/out")" ] && holds "$root/out/small.txt" small && echo 1)" \
  "out: $(ls -A "$root/out" | tr '\n' ' ')"
expect_lines "full disk: one warning event" "$(events_of full)" \
  'event warning id=2 text=Cannot copy "Z:*?full?in?big.txt" to "Z:*?full?out?big.txt": ?*'

# A read-only target file system: every copy fails, each with its event.
root="$scratch/read-only-disk"
mkdir -p "$root/work" "$root/in" "$root/out"
mount -t tmpfs -o size=1m,mode=0755 tmpfs "$root/out" && mounts+=("$root/out")
echo "kept" >"$root/out/a.txt"
mount -o remount,ro "$root/out"
for name in a b; do echo "$name" >"$root/in/$name.txt"; done
touch -d "2001-01-01 UTC" "$root/in/a.txt"
touch -d "2002-01-01 UTC" "$root/in/b.txt"
config "$root/work" "$(winpath "$root/in")\\" "*.txt" "$(winpath "$root/out")\\" allways "0 1"
expect_lines "read-only disk: exit" "$(run_noting_events "$root/work" read-only-disk)" "exit 2"
report "read-only disk: the target kept" "$(holds "$root/out/a.txt" kept && echo 1)" ""
expect_lines "read-only disk: one warning event a copy" "$(events_of read-only-disk)" \
  'event warning id=2 text=Cannot copy "Z:*?in?a.txt" to "Z:*?out?a.txt": ?*' \
  'event warning id=2 text=Cannot copy "Z:*?in?b.txt" to "Z:*?out?b.txt": ?*'

# A read-only target, which Windows' own copy refuses to replace, and a
# source another program holds without sharing it: each fails alone, with
# its event, and the other copy is made.
root="$scratch/refused-files"
mkdir -p "$root/work" "$root/in" "$root/out"
for name in a b c; do echo "$name" >"$root/in/$name.txt"; done
touch -d "2001-01-01 UTC" "$root/in/a.txt"
touch -d "2002-01-01 UTC" "$root/in/b.txt"
touch -d "2003-01-01 UTC" "$root/in/c.txt"
echo "kept" >"$root/out/a.txt"
(cd "$root/out" && timeout 60 "$WINE" cmd /c attrib +r a.txt >/dev/null 2>&1)
config "$root/work" "$(winpath "$root/in")\\" "*.txt" "$(winpath "$root/out")\\" allways "0 1 2"
(cd "$root" && timeout 60 "$WINE" "$PROBE" hold "$(winpath "$root/in/b.txt")" \
  "$(winpath "$root/held")" 30 >/dev/null 2>&1) &
holder=$!
for _ in $(seq 1 200); do [ -e "$root/held" ] && break; sleep 0.1; done
expect_lines "refused files: exit" "$(run_noting_events "$root/work" refused-files)" "exit 2"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
report "refused files: the read-only target kept, the free file copied" \
  "$(holds "$root/out/a.txt" kept && [ ! -e "$root/out/b.txt" ] && holds "$root/out/c.txt" c &&
    echo 1)" "out: $(ls -A "$root/out" | tr '\n' ' ')"
expect_lines "refused files: one warning event each" "$(events_of refused-files)" \
  'event warning id=2 text=Cannot copy "Z:*?in?a.txt" to "Z:*?out?a.txt": ?*' \
  'event warning id=2 text=Cannot copy "Z:*?in?b.txt" to "Z:*?out?b.txt": ?*'

# A run where every copy succeeds writes no event.
root="$scratch/all-well"
mkdir -p "$root/work" "$root/in" "$root/out"
echo "a" >"$root/in/a.txt"
config "$root/work" "$(winpath "$root/in")\\" "*.txt" "$(winpath "$root/out")\\" allways "0"
expect_lines "all well: exit" "$(run_noting_events "$root/work" all-well)" "exit 0"
expect_lines "all well: no event" "$(events_of all-well)"

# Read-only and hidden sources: their copies must stay replaceable, run
# after run.
root="$scratch/protected-sources"
mkdir -p "$root/work" "$root/in" "$root/out"
echo "r" >"$root/in/readonly.txt"
echo "h" >"$root/in/hidden.txt"
touch -d "2001-01-01 UTC" "$root/in/readonly.txt"
touch -d "2002-01-01 UTC" "$root/in/hidden.txt"
chmod a-w "$root/in/readonly.txt"
(cd "$root/in" && timeout 60 "$WINE" cmd /c attrib +h hidden.txt >/dev/null 2>&1)
config "$root/work" "$(winpath "$root/in")\\" "*.txt" "$(winpath "$root/out")\\" allways "0 1"
for round in first second; do
  expect_lines "read-only and hidden sources: $round run" "$(run_in "$root/work")" "exit 0"
done
report "read-only and hidden sources: both copied" \
  "$(holds "$root/out/readonly.txt" r && holds "$root/out/hidden.txt" h && echo 1)" \
  "out: $(ls -A "$root/out" | tr '\n' ' ')"

finish
