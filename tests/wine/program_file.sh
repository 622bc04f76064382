#!/usr/bin/env bash
# The Windows program file itself: GUI subsystem (no console window), no
# DLLs besides the system's, a manifest asking for the themed common
# controls and the invoking user's rights, and the message table of the
# event log (the error event and the two warning events).
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
: "${OBJDUMP:?}"

headers="$("$OBJDUMP" -p "$PROGRAM")"
report "GUI subsystem" "$(grep -qE 'Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)' \
  <<<"$headers" && echo 1)" "$(grep Subsystem <<<"$headers")"

# The one list of system DLLs, shared with tests/release/check_program_file.py.
mapfile -t system_dlls < <(grep -v -e '^#' -e '^[[:space:]]*$' \
  "$(dirname "$0")/../release/system_dlls.txt")
is_system_dll() {
  local pattern
  for pattern in "${system_dlls[@]}"; do
    # shellcheck disable=SC2053
    [[ "$1" == $pattern ]] && return 0
  done
  return 1
}

dlls="$(grep 'DLL Name' <<<"$headers" | awk '{print tolower($3)}' | sort | tr '\n' ' ')"
unexpected=""
for dll in $dlls; do
  is_system_dll "$dll" || unexpected+="$dll "
done
report "only system DLLs" "$([ -z "$unexpected" ] && echo 1)" "imports: $dlls"

manifest="$(cd "$scratch" && timeout 120 "$WINE" "$PROBE" manifest "$(winpath "$PROGRAM")" 2>/dev/null |
  tr -d '\r')"
report "manifest: common controls 6" \
  "$(grep -qE 'name="Microsoft.Windows.Common-Controls" version="6\.0\.0\.0"' \
    <<<"$manifest" && echo 1)" "$manifest"
report "manifest: as invoker" \
  "$(grep -q '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' <<<"$manifest" &&
    echo 1)" "$manifest"

# Event Viewer finds an error's text in the program's message table: event 1
# is its one insertion string and nothing else. Without the table it shows
# "The description for Event ID 1 ... cannot be found".
text='Cannot open file "Z:\\in.\\Kelvra.Config". Ωmega 日本 😀'
shown="$(cd "$scratch" && timeout 120 "$WINE" "$PROBE" event-text "$(winpath "$PROGRAM")" "$text" \
  2>/dev/null)"
report "message table: event 1 shows the text" "$([ "$shown" = "$text" ] && echo 1)" \
  "expected: '$text'  shown: '$shown'"

# The warnings of a run have events of their own, 2 for a copy not made and
# 3 for the settings, each showing its text alone.
for event in 2:'Cannot copy "Z:\in\a.txt" to "Z:\out\a.txt": Path not found.' \
  3:'"Z:\work\Kelvra.Config": item 1 of Config/Options/Position, "one", is no 32-bit integer'; do
  id="${event%%:*}" text="${event#*:}"
  shown="$(cd "$scratch" && timeout 120 "$WINE" "$PROBE" event-text "$(winpath "$PROGRAM")" "$text" \
    "$id" 2>/dev/null)"
  report "message table: event $id shows the text" "$([ "$shown" = "$text" ] && echo 1)" \
    "expected: '$text'  shown: '$shown'"
done

finish
