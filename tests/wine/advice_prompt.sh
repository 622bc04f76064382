#!/usr/bin/env bash
# The icacls lines a Windows refusal advises, typed at cmd's prompt (its
# input a pipe, read as at the interactive prompt, where %NAME% of an unset
# variable stays and of a set one is replaced, unlike in a batch file): each
# reaches the program as printed, character for character. The probe stands
# in for icacls and writes the command line it received. Names beyond ASCII
# are left to advice_args: cmd reads a pipe in the console's code page.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
: "${ADVICE_ARGS:?}"

probe="$(winpath "$PROBE")"
received="$scratch/received.txt"
while IFS= read -r line; do
  line="${line%$'\r'}"
  [[ "$line" == *[![:ascii:]]* ]] && continue
  typed="\"$probe\"${line#icacls}"
  rm -f "$received"
  # TEMP and PATH are set, as at any prompt: a % in a line would take them.
  printf '%s\r\nexit\r\n' "$typed" |
    PROBE_COMMAND_LINE="$(winpath "$received")" timeout 60 "$WINE" cmd >/dev/null 2>&1
  # The probe is a program of the GUI subsystem, which cmd starts without
  # waiting for it.
  for _ in $(seq 100); do
    [ -s "$received" ] && break
    sleep 0.1
  done
  report "at cmd's prompt: $line" \
    "$([ -f "$received" ] && [ "$(cat "$received"; echo .)" = "$typed." ] && echo 1)" \
    "typed:    [$typed]
received: [$(cat "$received" 2>/dev/null)]"
done < <("$WINE" "$ADVICE_ARGS" --print 2>/dev/null | tr -d '\r')
finish
