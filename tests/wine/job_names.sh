#!/usr/bin/env bash
# The Windows program in job mode over names in any script, names ending in
# a dot or a blank, names like devices, folders written with "..", "." and
# "/", and paths beyond 260 characters: every file selected is copied under
# its exact name with its time, and the exit code says so. The files are made
# from the Linux side, where Wine shows them to the program as they are.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

program="$(winpath "$PROGRAM")"

# Four folders of 100 characters: every path under it is longer than 400.
deep="$(printf 'd%.0s' {1..100})/$(printf 'e%.0s' {1..100})/$(printf 'e%.0s' {1..100})/$(printf 'p%.0s' {1..100})"

# The names in a folder, sorted by their bytes, each between bars so that a
# final blank or dot shows.
names_in() { (cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '|%f| ' | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' '); }
names_of() { (($#)) && printf '|%s| ' "$@" | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' '; }

# row NAME SOURCE TARGET SPELLING MASK OVERWRITE POSITIONS EXIT EXPECTED -- FILES...
# SOURCE and TARGET are folders under the case's root; the files go into
# SOURCE, each holding its own name, the first the oldest (all of one age
# with equal_stamps=1). SPELLING is how
# Kelvra.Config names the source folder after the root ("" for SOURCE as it
# is); EXPECTED lists the target folder afterwards, separated by "/".
row() {
  local name="$1" source="$2" target="$3" spelling="$4" mask="$5" overwrite="$6"
  local positions="$7" code="$8" expected="$9"
  shift 10
  local root="$scratch/$name"
  mkdir -p "$root/work" "$root/$source" "$root/$target"
  local day=1 file
  for file in "$@"; do
    printf '%s' "$file" >"$root/$source/$file"
    touch -d "2001-01-0$day 10:00:00 UTC" "$root/$source/$file"
    [ -n "${equal_stamps:-}" ] || day=$((day + 1))
  done
  local items="" position
  for position in $positions; do items+="<Item>$position</Item>"; done
  spelling="${spelling:-${source//\//\\}\\}"
  printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Config><Source><Folder>%s\\%s</Folder><Mask>%s</Mask></Source><Target><Folder>%s\\</Folder></Target><Options><Overwrite>%s</Overwrite><Position>%s</Position></Options></Config>\r\n' \
    "$(winpath "$root")" "$spelling" "$mask" "$(winpath "$root/$target")" "$overwrite" "$items" \
    >"$root/work/Kelvra.Config"
  expect_lines "$name" "$(watch "$root/work" "\"$program\"")" "exit $code"
  local -a wanted=()
  [ -n "$expected" ] && IFS=/ read -r -a wanted <<<"$expected"
  local want actual
  want="$(names_of "${wanted[@]}")"
  actual="$(names_in "$root/$target")"
  report "$name: target folder" "$([ "$actual" = "$want" ] && echo 1)" \
    "expected: $want  actual: $actual"
  for file in "${wanted[@]}"; do
    local copy="$root/$target/$file"
    report "$name: '$file' holds its own text and time" \
      "$([ "$(cat "$copy" 2>/dev/null)" = "$file" ] &&
        [ "$(stat -c %Y "$copy")" = "$(stat -c %Y "$root/$source/$file")" ] && echo 1)" \
      "content: '$(cat "$copy" 2>/dev/null)'"
  done
}

scripts=("Ωmega.txt" "日本.txt" "😀.txt" "žš.txt" "Жук.txt")

row names-in-several-scripts in out "" "*.txt" no "1 2 3 4 5" 0 "$(IFS=/; echo "${scripts[*]}")" \
  -- a.txt "${scripts[@]}"
# Measured before: "a.txt." copied a.txt in its place, and "nul.txt" was kept
# out because the test of whether the target exists asked the device.
row name-ending-in-a-dot in out "" "*" no 1 0 "a.txt." -- a.txt "a.txt."
row name-ending-in-a-blank in out "" "*" no 1 0 "a.txt " -- a.txt "a.txt "
row names-like-devices-mode-no in out "" "*.txt" no "1 2 3" 0 "nul.txt/com1.txt/con.txt" \
  -- a.txt nul.txt com1.txt con.txt
row names-like-devices-if-newest in out "" "*.txt" ifnewest "1 2 3" 0 "nul.txt/com1.txt/con.txt" \
  -- a.txt nul.txt com1.txt con.txt
row source-and-target-beyond-260 "$deep/in" "$deep/out" "" "*.txt" no "1 2" 0 "b.txt/c.txt" \
  -- a.txt b.txt c.txt
row folder-with-dots-and-slashes in out 'in\..\.\in/' "*.txt" no "1" 0 "b.txt" -- a.txt b.txt
row long-folder-with-dots-and-slashes "$deep/in" "$deep/out" "${deep//\//\\}\\in\\..\\.\\in/" \
  "*.txt" no "1" 0 "b.txt" -- a.txt b.txt
row folders-in-several-scripts "src-Ж文" "out-Ωž😀" "" "*.txt" no "1 2 3 4 5" 0 \
  "$(IFS=/; echo "${scripts[*]}")" -- a.txt "${scripts[@]}"
row mask-in-several-scripts in out "" "ωMEGA*" no 0 0 "Ωmega.txt" -- "${scripts[@]}"
# Equal stamps go by the word sort of the user's locale, as they always did:
# "ça" between "b" and "d", where its bytes (or its code points) would put it last.
equal_stamps=1 row equal-stamps-by-the-locale in out "" "*.txt" no 2 0 "ça.txt" \
  -- d.txt ça.txt b.txt a.txt

# Names that differ only in case are one name in the target folder, which
# Wine's lookup compares without case as Windows does. Measured before: "No"
# let a.txt replace the run's own copy of A.txt, and "If Newest" let the
# older A.txt replace the newer a.txt, both with exit 0.
row case-only-names-mode-no in out "" "*.txt" no "1 2" 0 "A.txt" -- 0.txt A.txt a.txt
row case-only-names-if-newest in out "" "*.txt" ifnewest "2 1" 0 "a.txt" -- 0.txt A.txt a.txt
# Wine hands the program the bytes 0xFF and 0xFE of a Unix name as U+FFFD:
# three entries under one name, so no copy can say which file it opens.
# Measured before: all three positions copied the real U+FFFD.bin, exit 0.
row names-no-text-beside-their-replacement in out "" "*.bin" no "0 1 2" 2 "" \
  -- $'\xff.bin' $'\xfe.bin' $'\xef\xbf\xbd.bin'

# A Unix name holding backslashes, which Windows reads as folders: never
# joined to a folder. Measured before: "Allways" read secret\key.txt from
# outside the source folder and wrote pub\secret\key.txt, outside the
# target folder, exit 0.
root="$scratch/name-holding-separators"
mkdir -p "$root/work" "$root/in" "$root/pub/out" "$root/pub/secret" "$root/secret"
printf secret >"$root/secret/key.txt"
printf hostile >"$root/in/..\\secret\\key.txt"
printf plain >"$root/in/b.txt"
touch -d "2001-01-01 10:00:00 UTC" "$root/in/..\\secret\\key.txt"
touch -d "2001-01-02 10:00:00 UTC" "$root/in/b.txt"
printf '<Config><Source><Folder>%s\\</Folder><Mask>*</Mask></Source><Target><Folder>%s\\</Folder></Target><Options><Overwrite>allways</Overwrite><Position><Item>0</Item><Item>1</Item></Position></Options></Config>' \
  "$(winpath "$root/in")" "$(winpath "$root/pub/out")" >"$root/work/Kelvra.Config"
expect_lines name-holding-separators "$(watch "$root/work" "\"$program\"")" "exit 2"
report "name-holding-separators: only the plain file copied, nothing outside the folders" \
  "$([ "$(names_in "$root/pub/out")" = "$(names_of b.txt)" ] &&
    [ "$(cat "$root/secret/key.txt")" = secret ] &&
    [ "$(find "$root" -type f | wc -l)" = 5 ] && echo 1)" \
  "files: $(find "$root" -type f | tr '\n' ' ')"

# Names that would rewrite the event they are reported in: whoever shows an
# event expands "%1", "%%1" and "%n" in its text again and again, and a line
# break would start a line of its own. Each "%" reaches the log followed by a
# word joiner (U+2060, which Wine writes as \2060), and the line breaks
# Wine hands over from a Unix name as the escapes \r and \n (which Wine
# writes with its own backslash doubled). Measured before: the text held
# "a%1%n%%1.txt" as it stands.
root="$scratch/names-like-event-codes"
mkdir -p "$root/work" "$root/in"
printf a >"$root/in/a%1%n%%1.txt"
printf b >"$root/in/b"$'\r\n'"c.txt"
touch -d "2001-01-01 10:00:00 UTC" "$root/in/a%1%n%%1.txt"
touch -d "2001-01-02 10:00:00 UTC" "$root/in/b"$'\r\n'"c.txt"
printf '<Config><Source><Folder>%s\\</Folder><Mask>*.txt</Mask></Source><Target><Folder>%s\\</Folder></Target><Options><Overwrite>allways</Overwrite><Position><Item>0</Item><Item>1</Item></Position></Options></Config>' \
  "$(winpath "$root/in")" "$(winpath "$root/missing")" >"$root/work/Kelvra.Config"
watch_errors="$scratch/names-like-event-codes.events"
expect_lines names-like-event-codes "$(WINEDEBUG="$event_debug" watch "$root/work" "\"$program\"")" \
  "exit 2"
# The missing target folder is said once first; then one event a file.
expect_lines "names-like-event-codes: one event a file" "$(events "$watch_errors")" \
  'event warning id=2 text=The target folder "*missing?" cannot be read: ?*' \
  'event warning id=2 text=Cannot copy "*a%*.txt" to "*a%*.txt": ?*' \
  'event warning id=2 text=Cannot copy "*b*c.txt" to "*b*c.txt": ?*'
event_strings="$(grep -F ':eventlog:ReportEventW L"' "$watch_errors")"
report "names-like-event-codes: each % followed by a word joiner" \
  "$(grep -qF 'in\\a%\20601%\2060n%\2060%\20601.txt\"' <<<"$event_strings" &&
    ! grep -q '%[^\]' <<<"$event_strings" && echo 1)" "Wine's messages: $event_strings"
report "names-like-event-codes: the line breaks escaped" \
  "$(grep -qF 'in\\b\\r\\nc.txt\"' <<<"$event_strings" && echo 1)" \
  "Wine's messages: $event_strings"
unset watch_errors event_strings

# The error events where nobody sees a box take the same care: here the
# settings file's own start, quoted by the parse error (and, as in the box,
# followed by the range check error).
root="$scratch/error-event-like-codes"
mkdir -p "$root/work"
printf '<Config><Source><Folder>100%%1%%%%1' >"$root/work/Kelvra.Config"
watch_errors="$scratch/error-event-like-codes.events"
expect_lines error-event-like-codes \
  "$(WINEDEBUG="$event_debug" watch "$root/work" --timeout 20 --invisible MorvelaUnseen \
    -- "\"$program\"")" "exit 1"
event_strings="$(grep -F ':eventlog:ReportEventW L"' "$watch_errors")"
expect_lines "error-event-like-codes: the events" "$(events "$watch_errors")" \
  'event error id=1 text=Unexpected end of file: *100%*' 'event error id=1 text=Range check error.'
report "error-event-like-codes: each % followed by a word joiner" \
  "$(grep -qF '<Folder>100%\20601%\2060%\20601' <<<"$event_strings" &&
    ! grep -q '%[^\]' <<<"$event_strings" && echo 1)" "Wine's messages: $(cat "$watch_errors")"
unset watch_errors event_strings

# A message quoting Kelvra.Config shows its letters as they are: in the box,
# and, where nobody could see one, in the event log (Wine writes what the
# program reports there with UTF-16 units beyond ASCII as backslash and hex).
root="$scratch/message-in-several-scripts"
mkdir -p "$root/work"
printf '<Config><Source><Folder>Ωmega-日本-😀' >"$root/work/Kelvra.Config"
expect_lines message-in-several-scripts "$(watch "$root/work" "\"$program\"")" \
  "$(job_box '*<Folder>Ωmega-日本-😀*')" "$(job_box 'Range check error.')" "exit 1"
watch_errors="$scratch/message-in-several-scripts.stderr"
expect_lines message-in-several-scripts-logged \
  "$(WINEDEBUG=-all,err+eventlog watch "$root/work" --timeout 20 --invisible MorvelaUnseen \
    -- "\"$program\"")" "exit 1"
report "message-in-several-scripts-logged: in the event log" \
  "$(grep -qF '<Folder>\03a9mega-\65e5\672c-\d83d\de00' "$watch_errors" && echo 1)" \
  "Wine's messages: $(cat "$watch_errors")"
unset watch_errors

finish
