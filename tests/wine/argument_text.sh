#!/usr/bin/env bash
# The run mode as chosen from exact command lines, handed to CreateProcessA by
# boxwatch (Wine would rebuild any command line it starts itself). Each line is
# first given to the probe, which writes back what it received, so that the
# text is known to arrive unchanged; then to the program, in an empty folder:
# job mode shows "Range check error." there, settings mode the settings dialog
# (whose "Cancel" boxwatch presses).
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

program="$(winpath "$PROGRAM")"
probe="$(winpath "$PROBE")"
settings_caption="Morvela Copy - Settings"
work="$scratch/work"
mkdir -p "$work"

# check NAME MODE TEMPLATE: P in TEMPLATE stands for the executable's path;
# printf escapes (\t) are expanded.
check() {
  local name="$1" mode="$2" template
  template="$(printf "$3")"
  local for_probe="${template//P/"$probe"}" for_program="${template//P/"$program"}"

  local received="$scratch/received.txt"
  rm -f "$received"
  PROBE_COMMAND_LINE="$(winpath "$received")" watch "$work" -- "$for_probe" >/dev/null
  report "$name: command line arrives exactly" \
    "$([ -f "$received" ] && [ "$(cat "$received"; echo .)" = "$for_probe." ] && echo 1)" \
    "sent:     [$for_probe]
received: [$(cat "$received" 2>/dev/null)]"

  local seen
  seen="$(watch "$work" --cancel "$settings_caption" -- "$for_program")"
  if [ "$mode" = settings ]; then
    expect_lines "$name: settings mode" "$seen" \
      "window class=* caption=\"$settings_caption\"" "exit 0"
  else
    expect_lines "$name: job mode" "$seen" "$(job_box 'Range check error.')" "exit 1"
  fi
}

# Leading blanks are cut too (see the unit tests), but CreateProcessA cannot
# start a command line that begins with one, so no such case runs here.
check quoted-name-slash-c settings '"P" /c'
check upper-case settings '"P" /C'
check no-blank-after-quote settings '"P"/c'
check unquoted-name settings 'P /c'
check tab-separated settings '"P"\t/c'
check blanks-and-tabs settings '"P" \t  /c'
check no-arguments job '"P"'
check unquoted-no-arguments job 'P'
check trailing-blank job '"P" /c '
check trailing-tab job '"P" /c\t'
check quoted-slash-c job '"P" "/c"'
check twice job '"P" /c /c'
check dash-c job '"P" -c'
check slash-c-x job '"P" /c x'
check slash-cc job '"P" /cc'
# The console program's options are no options here: every one runs the job.
check slash-question job '"P" /?'
check slash-l job '"P" /L'
check slash-version job '"P" /version'
check dash-help job '"P" --help'
check dash-n job '"P" -n'
check dash-dry-run job '"P" --dry-run'
check dash-check job '"P" --check'
check dash-directory job '"P" -C C:\\'

finish
