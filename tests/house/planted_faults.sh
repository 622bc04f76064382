#!/usr/bin/env bash
# The house's checks fail on a fault planted in a copy of the tree, naming the
# file, and still pass on what the rules allow.
# Usage: planted_faults.sh layers|shell SOURCE-TREE
set -uo pipefail
kind="$1"
tree="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# plant EXPECT FILE TEXT [MESSAGE]: with FILE holding TEXT, the check exits
# non-zero and its output names FILE and MESSAGE (EXPECT fail), or exits 0
# (EXPECT pass).
plant() {
  local expect="$1" file="$2" text="$3" message="${4:-}" output status
  mkdir -p "$(dirname "$scratch/tree/$file")"
  printf '%s\n' "$text" >"$scratch/tree/$file"
  output="$(bash "$tree/scripts/check-$kind" "$scratch/tree" 2>&1)"
  status=$?
  rm "$scratch/tree/$file"
  if [ "$expect" = pass ] && ((status == 0)); then return; fi
  if [ "$expect" = fail ] && ((status != 0)) && [[ "$output" == *"$file"* ]] &&
    [[ "$output" == *"$message"* ]]; then
    return
  fi
  echo "FAIL $kind with $file holding: $text" >&2
  echo "  expected to $expect${message:+ naming \"$message\"}; exit $status, output:" >&2
  printf '%s\n' "$output" | sed 's/^/    /' >&2
  failures=$((failures + 1))
}

case "$kind" in
  layers)
    mkdir "$scratch/tree"
    for layer in framework os guard application xml settings copyjob ui app; do
      cp -R "$tree/$layer" "$scratch/tree/"
    done
    plant pass copyjob/Clean.cpp '#include <string_view>'
    plant fail copyjob/Planted.cpp '#include <unistd.h>' 'only os/ and ui/ include system headers'
    plant fail guard/Planted.h '#include <windows.h>' '<windows.h>'
    plant fail settings/Planted.cpp '#include <sys/stat.h>' '<sys/stat.h>'
    plant fail framework/Planted.cpp '#include <dirent.h>' '<dirent.h>'
    plant fail app/Planted.cpp '#include <stdio.h>' '<stdio.h>'
    plant fail guard/Planted.cpp '#include "copyjob/CopyJob.h"' 'guard may include only framework os guard'
    plant fail copyjob/Planted.cpp '#include "unistd.h"' 'copyjob may include only'
    plant pass app/Planted.cpp '#include "Version.h"'
    plant pass os/Planted.cpp '#include <unistd.h>'
    plant pass ui/Planted.cpp '#include <commctrl.h>'
    plant pass application/tests/planted_test.cpp '#include <windows.h>'
    plant pass xml/bench/planted_bench.cpp '#include <malloc.h>'
    ;;
  shell)
    mkdir -p "$scratch/tree/tests/wine"
    cp "$tree/tests/wine/lib.sh" "$scratch/tree/tests/wine/"
    plant pass scripts/clean $'#!/usr/bin/env bash\necho "$1"'
    plant fail scripts/planted $'#!/usr/bin/env bash\nf() {\n  local a="$1" b="${2:-$a}"\n  echo "$b"\n}\nf x' SC2318
    plant fail scripts/planted $'#!/usr/bin/env bash\nls /tmp | grep -q x' SC2010
    plant fail tests/wine/planted.sh $'#!/usr/bin/env bash\nsource "$(dirname "$0")/lib.sh"\necho "$scratch"' SC1091
    plant pass tests/wine/planted.sh $'#!/usr/bin/env bash\n# shellcheck source=tests/wine/lib.sh\nsource "$(dirname "$0")/lib.sh"\necho "$scratch"'
    plant fail debian/planted.postinst $'#!/bin/sh\n[[ -n "$1" ]] && echo "$1"' SC3010
    plant fail scripts/sourced-env $'# shellcheck shell=bash\nunused_here=1' SC2034
    ;;
  *)
    echo "usage: $0 layers|shell SOURCE-TREE" >&2
    exit 2
    ;;
esac
((failures == 0)) && echo "check-$kind: every planted fault refused, everything allowed passed"
exit $((failures != 0))
