# shellcheck shell=bash
# Shared by the Wine end-to-end scripts. Expects BOXWATCH, PROBE, PROGRAM and
# WINE from CTest, and DISPLAY and WINEPREFIX from scripts/wine-env.
set -uo pipefail

if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
  echo "DISPLAY and WINEPREFIX must be set: run through scripts/test, or source" \
       "scripts/wine-env and call wine_env_start first." >&2
  exit 1
fi
: "${BOXWATCH:?}" "${PROBE:?}" "${PROGRAM:?}" "${WINE:=wine}"

failures=0
cases=0

# Wine runs every program as an administrator, so the job refuses what other
# users control, down the whole way, and Wine shows /tmp (mode 1777) as a
# folder where everyone may delete what is in it. The folders of the tests,
# and the program they run, therefore live in a folder only this user
# controls, outside /tmp: under $HOME, wherever the clone is (CI's may lie
# under /tmp). A base any other user could change would make every job
# refuse; that is said at once rather than seen as a hundred failures.
private_base="${MORVELA_PRIVATE_BASE:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}}"
check_private_base() {
  local at="$private_base" owner mode
  while :; do
    owner="$(stat -L -c %u "$at")" mode="$(stat -L -c %a "$at")"
    if { [ "$owner" != 0 ] && [ "$owner" != "$(id -u)" ]; } || (( 8#$mode & 8#002 )); then
      echo "FAIL $at (owner uid $owner, mode $mode) is a folder another user controls:" \
        "the Wine tests need a private base folder (set MORVELA_PRIVATE_BASE)" >&2
      exit 1
    fi
    [ "$at" = / ] && return
    at="$(dirname "$at")"
  done
}
check_private_base
scratch="$(mktemp -d "$private_base/morvela-wine-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# The job judges the folder that holds the program too.
mkdir "$scratch/program"
cp "$PROGRAM" "$scratch/program/MorvelaCopy.exe"
PROGRAM="$scratch/program/MorvelaCopy.exe"

# The Windows form of a Linux path as Wine shows it.
winpath() {
  local path
  path="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  printf 'Z:%s' "${path//\//\\}"
}

# watch DIR [boxwatch options] COMMAND-LINE: runs the command line exactly as
# given, from DIR, and prints what boxwatch saw, one line per event. Standard
# error, Wine's own messages included, goes to $watch_errors when it is set.
watch() {
  local dir="$1"
  shift
  (cd "$dir" && timeout 120 "$WINE" "$BOXWATCH" --timeout 60 "$@") 2>"${watch_errors:-/dev/null}" |
    tr -d '\r'
}

# expect_lines NAME ACTUAL PATTERN...: every line of ACTUAL matches the pattern
# in the same place (bash glob patterns), and there are as many lines.
expect_lines() {
  local name="$1" actual="$2"
  shift 2
  local -a lines=()
  [ -n "$actual" ] && mapfile -t lines <<<"$actual"
  local ok=1 i
  if [ "${#lines[@]}" -ne "$#" ]; then
    ok=0
  else
    i=0
    for pattern in "$@"; do
      # shellcheck disable=SC2053
      [[ "${lines[$i]}" == $pattern ]] || ok=0
      i=$((i + 1))
    done
  fi
  report "$name" "$ok" "expected:$(printf '\n  %s' "$@")
actual:$(printf '\n  %s' "${lines[@]}")"
}

# layout ROOT: a source folder with files of known ages (a oldest, c newest,
# and z.log, older still, which *.txt leaves out), an empty target folder,
# and a working folder for the configuration.
layout() {
  local root="$1"
  mkdir -p "$root/work" "$root/in" "$root/out"
  echo oldest >"$root/in/a.txt" && touch -d '2001-01-01 10:00:00 UTC' "$root/in/a.txt"
  echo newest >"$root/in/c.txt" && touch -d '2003-01-01 10:00:00 UTC' "$root/in/c.txt"
  echo middle >"$root/in/b.txt" && touch -d '2002-01-01 10:00:00 UTC' "$root/in/b.txt"
  echo other >"$root/in/z.log" && touch -d '2000-01-01 10:00:00 UTC' "$root/in/z.log"
}

# report NAME OK DETAILS
report() {
  cases=$((cases + 1))
  if [ "$2" = 1 ]; then
    echo "ok   $1"
  else
    failures=$((failures + 1))
    echo "FAIL $1"
    echo "$3" | sed 's/^/     /'
  fi
}

finish() {
  echo "$cases cases, $failures failed"
  [ "$failures" -eq 0 ]
}

# The box the exception display shows in job mode: owned by the hidden
# application window, stop icon, one OK button.
job_box() {
  printf 'box owner=hidden:"Morvela Copy" icon=yes buttons=OK text=%s' "$1"
}

# Wine keeps no event log: its ReportEventW writes the call to its own
# messages instead, the event's type and id on the advapi channel and each
# string on the eventlog channel (warn for a warning, err for an error). A
# run under $event_debug leaves them in $watch_errors; events FILE turns them
# back into one line per event: "event TYPE id=N text=TEXT", TYPE being
# warning or error, TEXT with Wine's escapes undone.
# shellcheck disable=SC2034 # read by the scripts that source this file
event_debug='-all,fixme+advapi,warn+eventlog,err+eventlog'
events() {
  tr -d '\r' <"$1" | awk '
    /:fixme:advapi:ReportEventW \(/ {
      split($0, field, ",")
      type = field[2] == "0x0002" ? "warning" : field[2] == "0x0001" ? "error" : field[2]
      id = field[4]
      sub(/^0x0*/, "", id)
      pending = 1
      next
    }
    pending && /:eventlog:ReportEventW L"/ {
      text = $0
      sub(/^[^"]*L"/, "", text)
      sub(/"$/, "", text)
      printf "event %s id=%s text=%s\n", type, id, text
      pending = 0
    }' | sed -e 's/\\\(.\)/\1/g'
}
