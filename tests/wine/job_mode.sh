#!/usr/bin/env bash
# The Windows program in job mode, started like a scheduler would, in fresh
# folders: which message boxes appear, in which order, what they say, that no
# other window appears, the exit code, and what was copied.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

program="$(winpath "$PROGRAM")"

# The watcher itself: a window shown for an instant does not escape it.
expect_lines "watcher sees a window that flashes" \
  "$(watch "$scratch" -- "\"$(winpath "$PROBE")\" flash")" "window *" "exit 0"

# config ROOT OVERWRITE ITEMS [TARGET [SOURCE]]: the two-line configuration file.
config() {
  local root="$1"
  local target="${4:-$root/out}" source="${5:-$root/in}"
  printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Config><Source><Folder>%s\\</Folder><Mask>*.txt</Mask></Source><Target><Folder>%s\\</Folder></Target><Options><Overwrite>%s</Overwrite><Position>%s</Position></Options></Config>\r\n' \
    "$(winpath "$source")" "$(winpath "$target")" "$2" "$3" >"$root/work/Kelvra.Config"
}

target_files() { (cd "$1/out" && ls -A | tr '\n' ' '); }

# case NAME SETUP EXPECTED-TARGET-FILES EXPECTED-LINES...: the events the run
# wrote are left for expect_events.
case_() {
  local name="$1" setup="$2" files="$3"
  shift 3
  local root="$scratch/$name"
  layout "$root"
  eval "$setup"
  watch_errors="$scratch/$name.stderr"
  expect_lines "$name" "$(WINEDEBUG="$event_debug" watch "$root/work" "\"$program\"")" "$@"
  unset watch_errors
  report "$name: target folder" "$([ "$(target_files "$root")" = "$files" ] && echo 1)" \
    "expected: '$files'  actual: '$(target_files "$root")'"
}

# expect_events NAME PATTERN...: the events of the case NAME, one pattern
# each (a "?" stands for each backslash of a path); none without a pattern.
expect_events() {
  local name="$1"
  shift
  expect_lines "$name: events" "$(events "$scratch/$name.stderr")" "$@"
}

case_ no-configuration ":" "" "$(job_box 'Range check error.')" "exit 1"
# The box says what it always said; the event tells a task started in the
# wrong folder from a broken one.
expect_events no-configuration \
  'event warning id=3 text=No settings file "Kelvra.Config" in "Z:*?no-configuration?work?": the settings are read from the working folder'

case_ malformed-configuration \
  "printf '<?xml version=\"1.0\"?>\r\n<Config><Source>' >\"\$root/work/Kelvra.Config\"" "" \
  "$(job_box '*Line*')" "$(job_box 'Range check error.')" "exit 1"

case_ negative-position "config \"\$root\" no '<Item>1</Item><Item>-2</Item>'" "" \
  "$(job_box 'List index out of bounds (-2)')" "exit 1"

case_ copies-without-any-window "config \"\$root\" no '<Item>2</Item><Item>1</Item>'" \
  "b.txt c.txt " "exit 0"
# A run where everything succeeds writes no event.
expect_events copies-without-any-window

case_ position-beyond-the-files "config \"\$root\" no '<Item>3</Item><Item>45</Item>'" "" "exit 0"

# Each failed copy is one warning event of its own id, naming source, target
# and the system's reason; no box.
case_ failed-copy-exit-2 \
  "config \"\$root\" no '<Item>1</Item><Item>2</Item>' \"\$root/missing\"" "" "exit 2"
expect_events failed-copy-exit-2 \
  'event warning id=2 text=The target folder "Z:*?failed-copy-exit-2?missing?" cannot be read: Path not found.' \
  'event warning id=2 text=Cannot copy "Z:*?failed-copy-exit-2?in?b.txt" to "Z:*?failed-copy-exit-2?missing?b.txt": Path not found.' \
  'event warning id=2 text=Cannot copy "Z:*?failed-copy-exit-2?in?c.txt" to "Z:*?failed-copy-exit-2?missing?c.txt": Path not found.'

# A source folder that cannot be looked into ends the job with its own exit
# code and one warning event naming the folder and the search's reason, where
# a folder with nothing to match ends it silently; what the search says for
# each was measured under Wine: a missing folder, a file in the folder's
# place, a name the system refuses.
case_ source-folder-missing-exit-3 \
  "config \"\$root\" no '<Item>1</Item>' \"\$root/out\" \"\$root/missing\"" "" "exit 3"
expect_events source-folder-missing-exit-3 \
  'event warning id=2 text=Cannot read the source folder "Z:*?source-folder-missing-exit-3?missing?": ?*'
case_ source-folder-is-a-file-exit-3 \
  "config \"\$root\" no '<Item>1</Item>' \"\$root/out\" \"\$root/in/a.txt\"" "" "exit 3"
expect_events source-folder-is-a-file-exit-3 \
  'event warning id=2 text=Cannot read the source folder "Z:*?in?a.txt?": ?*'
case_ source-folder-name-refused-exit-3 \
  "config \"\$root\" no '<Item>1</Item>' \"\$root/out\" \"\$root/in|x\"" "" "exit 3"
expect_events source-folder-name-refused-exit-3 \
  'event warning id=2 text=Cannot read the source folder "Z:*?in|x?": ?*'
case_ nothing-matches-exit-0 \
  "config \"\$root\" no '<Item>1</Item>' \"\$root/out\" \"\$root/work\"" "" "exit 0"
expect_events nothing-matches-exit-0

# Settings that were probably meant otherwise: one warning event each, of
# the settings' own id, naming the file and the element; the job runs as it
# always did with what the file format makes of them.
slip() { printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Config>%s</Config>\r\n' "$1" >"$root/work/Kelvra.Config"; }
folders='<Source><Folder>$(winpath "$root/in")\\</Folder><Mask>*.txt</Mask></Source>'
case_ overwrite-always-with-one-l \
  "config \"\$root\" always '<Item>1</Item>'; echo kept >\"\$root/out/b.txt\"" "b.txt " "exit 0"
expect_events overwrite-always-with-one-l \
  'event warning id=3 text="Z:*?overwrite-always-with-one-l?work?Kelvra.Config": Config/Options/Overwrite "always" is no keyword and is read as "no" (the keyword for replacing is "allways")'
report "overwrite-always-with-one-l: the target kept" \
  "$([ "$(cat "$scratch/overwrite-always-with-one-l/out/b.txt")" = kept ] && echo 1)" ""
case_ positions-for-position \
  "config \"\$root\" no '</Position><Positions><Item>1</Item></Positions><Position>'" "" "exit 0"
expect_events positions-for-position \
  'event warning id=3 text="Z:*Kelvra.Config": Config/Options/Positions is no element of the settings and is ignored (the names there are Overwrite and Position)'
case_ item-that-is-no-number "config \"\$root\" no '<Item>one</Item>'" "a.txt " "exit 0"
expect_events item-that-is-no-number \
  'event warning id=3 text="Z:*Kelvra.Config": item 1 of Config/Options/Position, "one", is no 32-bit integer and is read as position 0'
case_ no-target "slip \"$folders<Options><Overwrite>no</Overwrite><Position><Item>1</Item></Position></Options>\"" \
  "" "exit 0"
expect_events no-target \
  'event warning id=3 text="Z:*Kelvra.Config": there is no Config/Target/Folder: the copies go into the working folder "Z:*?no-target?work?"'
report "no-target: copied into the working folder" \
  "$([ -f "$scratch/no-target/work/b.txt" ] && echo 1)" "work: $(ls -A "$scratch/no-target/work")"

case_ error-shown-wins-over-failed-copy \
  "config \"\$root\" no '<Item>1</Item><Item><x/></Item>' \"\$root/missing\"" "" \
  "$(job_box 'Element does not contain a single text node.')" "exit 1"
expect_events error-shown-wins-over-failed-copy \
  'event warning id=2 text=The target folder *missing?" cannot be read: ?*' \
  'event warning id=2 text=Cannot copy *b.txt": ?*'

# Where nobody can see a window (a task run "whether user is logged on or
# not"), a box would wait for good: the error goes to the Application event
# log, which Wine writes as a message of its own, and the run ends by itself,
# well before the watch gives up on it.
root="$scratch/nobody-sees-it"
layout "$root"
watch_errors="$scratch/nobody-sees-it.stderr"
expect_lines error-where-nobody-sees-it \
  "$(WINEDEBUG=-all,err+eventlog watch "$root/work" --timeout 20 --invisible MorvelaUnseen \
    -- "\"$program\"")" "exit 1"
report "error-where-nobody-sees-it: in the event log" \
  "$(grep -qF 'ReportEventW L"Range check error."' "$watch_errors" && echo 1)" \
  "Wine's messages: $(cat "$watch_errors")"
unset watch_errors

# The folder holding the program is not where the configuration is looked for.
root="$scratch/other-working-folder"
layout "$root"
config "$root" no '<Item>1</Item>'
mkdir -p "$root/elsewhere"
expect_lines other-working-folder "$(watch "$root/elsewhere" "\"$program\"")" \
  "$(job_box 'Range check error.')" "exit 1"

finish
