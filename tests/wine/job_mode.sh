#!/usr/bin/env bash
# The Windows program in job mode, started like a scheduler would, in fresh
# folders: which message boxes appear, in which order, what they say, that no
# other window appears, the exit code, and what was copied.
source "$(dirname "$0")/lib.sh"

program="$(winpath "$PROGRAM")"

# The watcher itself: a window shown for an instant does not escape it.
expect_lines "watcher sees a window that flashes" \
  "$(watch "$scratch" -- "\"$(winpath "$PROBE")\" flash")" "window *" "exit 0"

# config ROOT OVERWRITE ITEMS [TARGET [SOURCE]]: the two-line configuration file.
config() {
  local root="$1" target="${4:-$root/out}" source="${5:-$root/in}"
  printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Config><Source><Folder>%s\\</Folder><Mask>*.txt</Mask></Source><Target><Folder>%s\\</Folder></Target><Options><Overwrite>%s</Overwrite><Position>%s</Position></Options></Config>\r\n' \
    "$(winpath "$source")" "$(winpath "$target")" "$2" "$3" >"$root/work/Kelvra.Config"
}

target_files() { (cd "$1/out" && ls -A | tr '\n' ' '); }

# case NAME SETUP EXPECTED-TARGET-FILES EXPECTED-LINES...
case_() {
  local name="$1" setup="$2" files="$3"
  shift 3
  local root="$scratch/$name"
  layout "$root"
  eval "$setup"
  expect_lines "$name" "$(watch "$root/work" "\"$program\"")" "$@"
  report "$name: target folder" "$([ "$(target_files "$root")" = "$files" ] && echo 1)" \
    "expected: '$files'  actual: '$(target_files "$root")'"
}

case_ no-configuration ":" "" "$(job_box 'Range check error.')" "exit 1"

case_ malformed-configuration \
  "printf '<?xml version=\"1.0\"?>\r\n<Config><Source>' >\"\$root/work/Kelvra.Config\"" "" \
  "$(job_box '*Line*')" "$(job_box 'Range check error.')" "exit 1"

case_ negative-position "config \"\$root\" no '<Item>1</Item><Item>-2</Item>'" "" \
  "$(job_box 'List index out of bounds (-2)')" "exit 1"

case_ copies-without-any-window "config \"\$root\" no '<Item>2</Item><Item>1</Item>'" \
  "b.txt c.txt " "exit 0"

case_ position-beyond-the-files "config \"\$root\" no '<Item>3</Item><Item>45</Item>'" "" "exit 0"

case_ failed-copy-exit-2 \
  "config \"\$root\" no '<Item>1</Item>' \"\$root/missing\"" "" "exit 2"

# A source folder that cannot be looked into ends the job as silently as one
# where nothing matches, with its own exit code; what the search says for
# each was measured under Wine: a missing folder, a file in the folder's
# place, a name the system refuses.
case_ source-folder-missing-exit-3 \
  "config \"\$root\" no '<Item>1</Item>' \"\$root/out\" \"\$root/missing\"" "" "exit 3"
case_ source-folder-is-a-file-exit-3 \
  "config \"\$root\" no '<Item>1</Item>' \"\$root/out\" \"\$root/in/a.txt\"" "" "exit 3"
case_ source-folder-name-refused-exit-3 \
  "config \"\$root\" no '<Item>1</Item>' \"\$root/out\" \"\$root/in|x\"" "" "exit 3"
case_ nothing-matches-exit-0 \
  "config \"\$root\" no '<Item>1</Item>' \"\$root/out\" \"\$root/work\"" "" "exit 0"

case_ error-shown-wins-over-failed-copy \
  "config \"\$root\" no '<Item>1</Item><Item><x/></Item>' \"\$root/missing\"" "" \
  "$(job_box 'Element does not contain a single text node.')" "exit 1"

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
