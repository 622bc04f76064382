#!/usr/bin/env bash
# The Windows program file itself: GUI subsystem (no console window), no
# DLLs besides the system's, and a manifest asking for the themed common
# controls and the invoking user's rights.
source "$(dirname "$0")/lib.sh"
: "${OBJDUMP:?}"

headers="$("$OBJDUMP" -p "$PROGRAM")"
report "GUI subsystem" "$(grep -qE 'Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)' \
  <<<"$headers" && echo 1)" "$(grep Subsystem <<<"$headers")"

dlls="$(grep 'DLL Name' <<<"$headers" | awk '{print tolower($3)}' | sort | tr '\n' ' ')"
unexpected="$(tr ' ' '\n' <<<"$dlls" | grep -v -e '^$' -e '^kernel32.dll$' -e '^user32.dll$' \
  -e '^comctl32.dll$' -e '^gdi32.dll$' -e '^msimg32.dll$' -e '^shell32.dll$' -e '^ole32.dll$' -e '^msvcrt.dll$' \
  -e '^advapi32.dll$' -e '^api-ms-win-crt-.*\.dll$' -e '^ucrtbase.dll$' -e '^comdlg32.dll$' || true)"
report "only system DLLs" "$([ -z "$unexpected" ] && echo 1)" "imports: $dlls"

manifest="$(cd "$scratch" && timeout 120 "$WINE" "$PROBE" manifest "$(winpath "$PROGRAM")" 2>/dev/null |
  tr -d '\r')"
report "manifest: common controls 6" \
  "$(grep -qE 'name="Microsoft.Windows.Common-Controls" version="6\.0\.0\.0"' \
    <<<"$manifest" && echo 1)" "$manifest"
report "manifest: as invoker" \
  "$(grep -q '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' <<<"$manifest" &&
    echo 1)" "$manifest"

finish
