#!/usr/bin/env bash
# The exception display of the application object, seen from outside: box
# text (period rule, empty for values outside the exception family), stop
# icon, OK button, caption, owner; and errors raised in a window procedure of
# the main window, shown over that window while the message loop keeps going.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

probe="$(winpath "$PROBE")"
work="$scratch/work"
mkdir -p "$work"

# shown NAME PROBE-ARGUMENTS EXPECTED-LINES...
shown() {
  local name="$1" arguments="$2"
  shift 2
  expect_lines "$name" "$(watch "$work" -- "\"$probe\" $arguments")" "$@"
}

shown family-message 'throw family "Range check error"' \
  "$(job_box 'Range check error.')" "exit 1"
shown closing-parenthesis 'throw family "List index out of bounds (-2)"' \
  "$(job_box 'List index out of bounds (-2)')" "exit 1"
shown already-a-period 'throw family "Stopped."' "$(job_box 'Stopped.')" "exit 1"
shown empty-family-message 'throw family ""' "$(job_box '')" "exit 1"
shown outside-the-family 'throw other' "$(job_box '')" "exit 1"

shown raised-in-a-handler handler \
  'window class=ProbeMainWindow caption="Probe main window"' \
  'box owner=window:"Probe main window" icon=yes buttons=OK text=Raised in a handler.' \
  "exit 1"

finish
