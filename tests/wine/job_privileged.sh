#!/usr/bin/env bash
# The job run with administrator rights, as Wine runs every program: it
# refuses, with exit code 1 and a message naming the folder or file, the
# account, the right and the icacls line that takes it away, to read or write
# anything another user could change (Wine shows a Unix folder's "others"
# bits as an Everyone entry, another uid as ANONYMOUS LOGON), and works in
# the private layouts. DLLs planted beside the program are never loaded.
# Masks ending in blanks and dots, and targets that can never be replaced.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"
: "${PLANTED_DLL:?}"

program="$(winpath "$PROGRAM")"
refused='Run with administrator or SYSTEM rights, the job refuses to read or write anything: '

# config ROOT SOURCE TARGET POSITIONS [MASK [OVERWRITE]]: Kelvra.Config in
# ROOT/work; a TARGET in Windows form ("M:\out") stands as it is.
config() {
  local items="" position target="$3"
  [[ "$target" == [A-Za-z]:\\* ]] || target="$(winpath "$3")"
  for position in $4; do items+="<Item>$position</Item>"; done
  printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Config><Source><Folder>%s\\</Folder><Mask>%s</Mask></Source><Target><Folder>%s\\</Folder></Target><Options><Overwrite>%s</Overwrite><Position>%s</Position></Options></Config>\r\n' \
    "$(winpath "$2")" "${5:-*.txt}" "$target" "${6:-allways}" "$items" >"$1/work/Kelvra.Config"
}

names_in() { (cd "$1" && ls -A | tr '\n' ' '); }

# refused_case NAME SETUP TEXT: the job, set up by SETUP (ROOT is $root),
# refuses with a box whose text matches $refused TEXT, and the target folder
# keeps exactly what it held (a leftover temporary file included).
refused_case() {
  local name="$1" setup="$2" text="$3"
  root="$scratch/$name"
  run_from="$PROGRAM"
  layout "$root"
  config "$root" "$root/in" "$root/out" "1"
  echo half >"$root/out/~mvc4242-1d9a0b-1.tmp"
  eval "$setup"
  local before
  before="$(names_in "$root/out")"
  expect_lines "$name" "$(watch "$root/work" "\"$(winpath "$run_from")\"")" \
    "$(job_box "$refused$text")" "exit 1"
  report "$name: nothing read, copied or deleted" \
    "$([ "$(names_in "$root/out")" = "$before" ] && echo 1)" \
    "before: '$before'  after: '$(names_in "$root/out")'"
}

# The Windows form of a path (that need not exist yet), each backslash
# doubled for a glob pattern.
pattern_of() { local path="${1//\//\\\\}"; printf 'Z:%s' "$path"; }

root="$scratch/private"
layout "$root"
config "$root" "$root/in" "$root/out" "1 2"
expect_lines "private layout: copies" "$(watch "$root/work" "\"$program\"")" "exit 0"
report "private layout: b and c copied" \
  "$([ "$(names_in "$root/out")" = "b.txt c.txt " ] && echo 1)" "out: $(names_in "$root/out")"

refused_case "source everyone may write" 'chmod o+w "$root/in"' \
  "the folder \"$(pattern_of "$scratch/source everyone may write/in")\" lets Everyone (S-1-1-0) add files or folders to it, delete or rename what is in it and delete or rename it. To run the task, take the right away in a command prompt started as administrator:*icacls \"$(pattern_of "$scratch/source everyone may write/in")\" /remove:g \\*S-1-1-0*then run the task again)"

refused_case "target everyone may write" 'chmod o+w "$root/out"' \
  "the folder \"$(pattern_of "$scratch/target everyone may write/out")\" lets Everyone (S-1-1-0) add files or folders to it*icacls*/remove:g \\*S-1-1-0*then run the task again)"

refused_case "target's parent everyone may write" \
  'mkdir -p "$root/outer/out"; chmod o+w "$root/outer"; config "$root" "$root/in" "$root/outer/out" 1' \
  "the folder \"$(pattern_of "$scratch/target's parent everyone may write/outer")\" (on the way to \"$(pattern_of "$scratch/target's parent everyone may write/outer/out")\") lets Everyone (S-1-1-0) delete or rename what is in it and delete or rename it.*"

refused_case "target not there yet, in a folder everyone may write" \
  'mkdir -p "$root/outer"; chmod o+w "$root/outer"; config "$root" "$root/in" "$root/outer/new" 1' \
  "the folder \"$(pattern_of "$scratch/target not there yet, in a folder everyone may write/outer")\" (on the way to *) lets Everyone (S-1-1-0) add files or folders to it, *"

refused_case "working folder everyone may write" 'chmod o+w "$root/work"' \
  "the folder \"$(pattern_of "$scratch/working folder everyone may write/work")\" lets Everyone*"

refused_case "settings file everyone may write" 'chmod o+w "$root/work/Kelvra.Config"' \
  "the file \"$(pattern_of "$scratch/settings file everyone may write/work/Kelvra.Config")\" lets Everyone (S-1-1-0) write it and delete or rename it.*icacls*Kelvra.Config\" /remove:g \\*S-1-1-0*then run the task again)"

refused_case "program folder everyone may write" \
  'mkdir "$root/program"; cp "$PROGRAM" "$root/program/"; chmod o+w "$root/program"; run_from="$root/program/MorvelaCopy.exe"' \
  "the folder \"$(pattern_of "$scratch/program folder everyone may write/program")\" lets Everyone*"

refused_case "source owned by another uid" 'chown 4321 "$root/in"' \
  "the folder \"$(pattern_of "$scratch/source owned by another uid/in")\" is owned by *ANONYMOUS LOGON (S-1-5-7), who may change its permissions at will. To run the task, take the right away in a command prompt started as administrator:*icacls \"*\" /setowner \\*S-1-5-32-544*then run the task again)"

# Wine gives a Unix link the descriptor of where it leads, so the link is
# named; on Windows a junction has its own, and where it leads is judged next.
refused_case "source through a link to a folder everyone may write" \
  'mkdir "$root/shared"; cp -p "$root/in/"* "$root/shared/"; chmod o+w "$root/shared"; ln -s "$root/shared" "$root/link"; config "$root" "$root/link" "$root/out" 1' \
  "the link \"$(pattern_of "$scratch/source through a link to a folder everyone may write/link")\" lets Everyone (S-1-1-0) delete or rename it and change where it leads.*"

root="$scratch/source through a private link"
layout "$root"
ln -s "$root/in" "$root/link"
config "$root" "$root/link" "$root/out" "1"
expect_lines "source through a private link: copies" "$(watch "$root/work" "\"$program\"")" "exit 0"
report "source through a private link: b copied" \
  "$([ "$(names_in "$root/out")" = "b.txt " ] && echo 1)" "out: $(names_in "$root/out")"

# b_copy_refused NAME: the job, set up in ROOT ($scratch/NAME) to copy
# positions 1 and 2, refuses the copy of b.txt alone (exit 2) and makes that
# of c.txt. Wine shows only the first 200 characters of an event's text: the
# copy's source and target and the refusal's start.
b_copy_refused() {
  local name="$1" errors="$scratch/$1.stderr"
  watch_errors="$errors"
  expect_lines "$name: exit 2" \
    "$(WINEDEBUG=-all,warn+eventlog watch "$root/work" "\"$program\"")" "exit 2"
  unset watch_errors
  report "$name: only c copied" \
    "$([ "$(names_in "$root/out")" = "c.txt " ] && echo 1)" "out: $(names_in "$root/out")"
  report "$name: the copy refused, in the event log" \
    "$(grep -F 'ReportEventW' "$errors" | grep -F 'Cannot copy \"' |
      grep -F "$name"'\\in\\b.txt\" to \"' | grep -qF 'the job refuses to copy \"' && echo 1)" \
    "Wine's messages: $(cat "$errors")"
}

# A listed name that leads into a folder everyone may write fails alone
# (exit 2), its reason in the event log; the other copies are made.
root="$scratch/listed links"
layout "$root"
mkdir "$root/shared" "$root/kept"
echo shared >"$root/shared/b.txt" && echo kept >"$root/kept/c.txt"
chmod o+w "$root/shared"
ln -sf "$root/shared/b.txt" "$root/in/b.txt"
ln -sf "$root/kept/c.txt" "$root/in/c.txt"
touch -d '2002-01-01 10:00:00 UTC' "$root/shared/b.txt" && touch -h -d '2002-01-01 10:00:00 UTC' "$root/in/b.txt"
touch -d '2003-01-01 10:00:00 UTC' "$root/kept/c.txt" && touch -h -d '2003-01-01 10:00:00 UTC' "$root/in/c.txt"
config "$root" "$root/in" "$root/out" "1 2"
b_copy_refused "listed links"

# A listed file everyone may write (Wine shows the "others" bits as an
# Everyone entry) could be given any time, and so any position: that copy
# alone is refused (exit 2), the file named in the event log.
root="$scratch/listed file everyone may write"
layout "$root"
chmod o+w "$root/in/b.txt"
config "$root" "$root/in" "$root/out" "1 2"
b_copy_refused "listed file everyone may write"

refused_case "program file everyone may write" \
  'mkdir "$root/program"; cp "$PROGRAM" "$root/program/"; chmod o+w "$root/program/MorvelaCopy.exe"; run_from="$root/program/MorvelaCopy.exe"' \
  "the file \"$(pattern_of "$scratch/program file everyone may write/program/MorvelaCopy.exe")\" lets Everyone (S-1-1-0) write it*icacls*MorvelaCopy.exe\" /remove:g \\*S-1-1-0*then run the task again)"

# A drive letter for a folder (a Wine drive is a link in dosdevices, as
# subst makes one on Windows) works as any other way to the folder. Wine
# shows such a letter as a drive of its own (GetFinalPathNameByHandleW gives
# "M:\out", QueryDosDeviceW nothing), so the folders above what it names
# can be judged on Windows only: the guard's table holds that case.
alias_drive="$WINEPREFIX/dosdevices/m:"
[ -e "$alias_drive" ] && { echo "FAIL $alias_drive is taken"; exit 1; }
trap 'rm -f "$alias_drive"; rm -rf "$scratch"' EXIT
root="$scratch/target through a drive letter for a private folder"
layout "$root"
mkdir -p "$root/mid/out"
ln -sfn "$root/mid" "$alias_drive"
config "$root" "$root/in" 'M:\out' "1"
expect_lines "target through a drive letter for a private folder: copies" \
  "$(watch "$root/work" "\"$program\"")" "exit 0"
report "target through a drive letter for a private folder: b copied" \
  "$([ "$(names_in "$root/mid/out")" = "b.txt " ] && echo 1)" "out: $(names_in "$root/mid/out")"
rm -f "$alias_drive"

# DLLs of the names the program once imported, or that the system's DLLs it
# imports would look for, planted beside the program with Wine told to take
# them from there first as Windows does for every DLL that is no KnownDLL:
# none is loaded, and the job still works.
root="$scratch/planted DLLs"
layout "$root"
mkdir "$root/program"
cp "$PROGRAM" "$root/program/"
planted=(bcrypt msimg32 cryptbase bcryptprimitives)
for dll in "${planted[@]}"; do cp "$PLANTED_DLL" "$root/program/$dll.dll"; done
config "$root" "$root/in" "$root/out" "1"
overrides="$(IFS=,; echo "${planted[*]}")=n,b;${WINEDLLOVERRIDES:-}"
expect_lines "planted DLLs: the job works" \
  "$(WINEDLLOVERRIDES="$overrides" watch "$root/work" "\"$(winpath "$root/program/MorvelaCopy.exe")\"")" \
  "exit 0"
report "planted DLLs: b copied" "$([ "$(names_in "$root/out")" = "b.txt " ] && echo 1)" \
  "out: $(names_in "$root/out")"
report "planted DLLs: none loaded" \
  "$([ -z "$(find "$root/program" -name '*.loaded')" ] && echo 1)" \
  "loaded: $(find "$root/program" -name '*.loaded' -printf '%f ')"

# A mask ends as the system's search read it in 1.0: final blanks dropped,
# a final dot kept as "a dot or the end of the name".
masks=('*.txt' '*.txt ' '*.txt.' '*.txt. ' '*.txt .' 'b.txt ')
for i in "${!masks[@]}"; do
  mask="${masks[$i]}"
  root="$scratch/mask-$i"
  layout "$root"
  echo log >"$root/in/b.log"
  config "$root" "$root/in" "$root/out" "0 1 2" "$mask"
  expected="a.txt b.txt c.txt "
  [ "$mask" = 'b.txt ' ] && expected="b.txt "
  expect_lines "mask [$mask]: exit" "$(watch "$root/work" "\"$program\"")" "exit 0"
  report "mask [$mask]: copies what *.txt or b.txt would" \
    "$([ "$(names_in "$root/out")" = "$expected" ] && echo 1)" "out: $(names_in "$root/out")"
done

# 45 targets that can never be replaced (a folder under each name) fail at
# once: no waiting for a lasting refusal. The time is shown, not judged.
root="$scratch/never replaceable"
mkdir -p "$root/work" "$root/in" "$root/out"
positions=""
for i in $(seq 0 45); do
  name="$(printf 'f%02d.txt' "$i")"
  echo "$i" >"$root/in/$name"
  touch -d "@$((978307200 + i * 60))" "$root/in/$name"
  mkdir "$root/out/$name"
  [ "$i" -lt 45 ] && positions+="$i "
done
config "$root" "$root/in" "$root/out" "$positions" '*.txt' no
start=$(date +%s%N)
expect_lines "45 targets never replaceable: exit 2" "$(watch "$root/work" "\"$program\"")" "exit 2"
echo "     45 targets never replaceable: the run took $((($(date +%s%N) - start) / 1000000)) ms"
report "45 targets never replaceable: the folders stay, no temporary file left" \
  "$([ "$(find "$root/out" -mindepth 1 -maxdepth 1 -type d | wc -l)" = 46 ] &&
    [ -z "$(find "$root/out" -name '~mvc*')" ] && echo 1)" "out: $(names_in "$root/out")"

finish
