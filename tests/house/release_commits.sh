#!/usr/bin/env bash
# A release's commit is found without tags, as README says: from 1.4.0 on by
# README's command (the commit of main's own line whose subject is "Release
# <version>"), before that by README's table of commits. Every version
# CHANGELOG.md names must be found one way or the other, on main's first-parent
# line, carrying that version in project(). The newest version may also be the
# one whose release commit is being prepared: CMakeLists.txt in the work tree
# says it and the last commit does not yet, so the check passes just before
# the release commit as after it.
# Usage: release_commits.sh SOURCE-TREE
set -uo pipefail
cd "$1" || exit 1
if ! git rev-parse --git-dir >/dev/null 2>&1 || [ "$(git rev-parse --is-shallow-repository)" = true ]; then
  echo "FAIL $1 is no whole git clone: the releases are found in its history" >&2
  exit 1
fi

failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

says_version() { # REVISION-OR-EMPTY VERSION; empty reads the work tree
  local text
  if [ -n "$1" ]; then
    text="$(git show "$1:CMakeLists.txt" 2>/dev/null)" || return 1
  else
    text="$(cat CMakeLists.txt)"
  fi
  grep -q "^project(.* VERSION ${2//./\\.} " <<<"$text"
}

# README's command as README gives it for 1.4.0, for any version.
readme_command="$(grep -m 1 -E "^git log --first-parent .*--grep='\^Release 1\\\\\.4\\\\\.0\\$'" README.md)"
[ -n "$readme_command" ] || fail "README.md gives no git log --first-parent --grep='^Release 1\.4\.0\$' command line"
release_commits_by_subject() {
  [ -n "$readme_command" ] || return 0
  bash -c "${readme_command//1\\.4\\.0/${1//./\\.}}"
}

declare -A listed
# shellcheck disable=SC2016 # the backquotes are README's table's, no command
while read -r version commit; do
  listed[$version]="$commit"
done < <(sed -n 's/^| \([0-9][0-9.]*\) | `\([0-9a-f]\{7,40\}\)` |.*/\1 \2/p' README.md)
[ "${#listed[@]}" -gt 0 ] || fail "README.md lists no release commit in its table"

main_line="$(git rev-list --first-parent HEAD)"
check_commit() { # VERSION COMMIT HOW
  local full
  if ! full="$(git rev-parse --verify --quiet "$2^{commit}")"; then
    fail "$1: $3 $2 is no commit of this clone"
    return
  fi
  grep -qx "$full" <<<"$main_line" || fail "$1: $3 $2 is not on main's first-parent line"
  says_version "$full" "$1" || fail "$1: $3 $2 does not say VERSION $1 in project()"
  echo "$1: $3 $(git log -1 --format='%h %s' "$full")"
}

versions=$(sed -n 's/^## \[\([0-9.]*\)\].*/\1/p' CHANGELOG.md)
newest="$(head -n 1 <<<"$versions")"
[ -n "$versions" ] || fail "CHANGELOG.md names no version"
for version in $versions; do
  found="$(release_commits_by_subject "$version")"
  if [ -n "${listed[$version]:-}" ] && [ -n "$found" ]; then
    fail "$version: listed in README's table and also released by a \"Release $version\" commit"
  elif [ -n "${listed[$version]:-}" ]; then
    check_commit "$version" "${listed[$version]}" "README's table:"
  elif [ "$(wc -l <<<"$found")" -gt 1 ]; then
    fail "$version: more than one commit of main's line is \"Release $version\": $(tr '\n' ' ' <<<"$found")"
  elif [ -n "$found" ]; then
    check_commit "$version" "$found" "\"Release $version\":"
  elif [ "$version" = "$newest" ] && says_version "" "$version" && ! says_version HEAD "$version"; then
    echo "$version: the release commit being prepared (CMakeLists.txt says it, the last commit not yet)"
  else
    fail "$version: no commit of main's line is \"Release $version\", and README's table lists none"
  fi
done
exit $((failures != 0))
