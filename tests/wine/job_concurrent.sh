#!/usr/bin/env bash
# Two runs of the Windows program at once over the same folders, round after
# round: each looks at the targets the other replaces, and neither may fail a
# copy for it (exit 2), since every look shares read, write and delete and a
# replace waits a moment for a file another program holds. A stress check,
# not a timed test.
# shellcheck source=tests/wine/lib.sh
source "$(dirname "$0")/lib.sh"

program="$(winpath "$PROGRAM")"
rounds="${ROUNDS:-40}"

root="$scratch/concurrent"
mkdir -p "$root/work" "$root/in" "$root/out"
for i in 0 1 2 3 4 5 6 7; do
  head -c 200000 /dev/urandom >"$root/in/f$i.txt"
  touch -d "2001-01-0$((i + 1)) UTC" "$root/in/f$i.txt"
done
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Config><Source><Folder>%s\\</Folder><Mask>*.txt</Mask></Source><Target><Folder>%s\\</Folder></Target><Options><Overwrite>allways</Overwrite><Position><Item>0</Item><Item>1</Item><Item>2</Item><Item>3</Item><Item>4</Item><Item>5</Item><Item>6</Item><Item>7</Item></Position></Options></Config>\r\n' \
  "$(winpath "$root/in")" "$(winpath "$root/out")" >"$root/work/Kelvra.Config"

failed_rounds=0
seen=""
for round in $(seq 1 "$rounds"); do
  watch "$root/work" "\"$program\"" >"$scratch/a.out" &
  first=$!
  watch "$root/work" "\"$program\"" >"$scratch/b.out"
  wait "$first"
  outcome="$(cat "$scratch/a.out" "$scratch/b.out" | tr '\n' ' ')"
  if [ "$outcome" != "exit 0 exit 0 " ]; then
    failed_rounds=$((failed_rounds + 1))
    seen+="round $round: $outcome"$'\n'
  fi
done
report "$rounds rounds of two runs at once: every run exits 0" "$([ "$failed_rounds" = 0 ] && echo 1)" \
  "$failed_rounds rounds failed:"$'\n'"$seen"
same=1
for i in 0 1 2 3 4 5 6 7; do cmp -s "$root/in/f$i.txt" "$root/out/f$i.txt" || same=0; done
report "every target a whole copy, no temporary file left" \
  "$([ "$same" = 1 ] && [ -z "$(find "$root/out" -name '~mvc*')" ] && echo 1)" \
  "out: $(ls -A "$root/out" | tr '\n' ' ')"

finish
