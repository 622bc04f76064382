#!/usr/bin/env bash
# A release's commit is found without tags by README's command: the commit
# on main's own line (first parents) that set the version in project(). On
# this history it finds, for each version CHANGELOG.md names, a commit that
# set it, and for 1.3.0 the merge of its release's packaging.
# Usage: release_commits.sh SOURCE-TREE
set -uo pipefail
cd "$1" || exit 1
if ! git rev-parse --git-dir >/dev/null 2>&1 || [ "$(git rev-parse --is-shallow-repository)" = true ]; then
  echo "FAIL $1 is no whole git clone: the releases are found in its history" >&2
  exit 1
fi

# README's command as README gives it for 1.3.0, for any version.
readme_command="$(grep -m 1 -E "^git log .*-S 'VERSION 1\.3\.0'" README.md)"
if [ -z "$readme_command" ]; then
  echo "FAIL README.md gives no git log -S 'VERSION 1.3.0' command line" >&2
  exit 1
fi
release_commit() {
  local found
  found="$(bash -c "${readme_command//1.3.0/$1}")" || return
  [ -n "$found" ] && git rev-parse --verify --quiet "$found^{commit}"
}

failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

declare -A expected=([1.3.0]=f902ea3)
versions=$(sed -n 's/^## \[\([0-9.]*\)\].*/\1/p' CHANGELOG.md)
[ -n "$versions" ] || fail "CHANGELOG.md names no version"
for version in $versions; do
  commit="$(release_commit "$version")"
  if [ -z "$commit" ]; then
    fail "$version: no commit of main's line sets VERSION $version in CMakeLists.txt"
    continue
  fi
  git show "$commit:CMakeLists.txt" | grep -q "^project(.* VERSION $version " ||
    fail "$version: $commit does not say VERSION $version in project()"
  if git cat-file -e "$commit^:CMakeLists.txt" 2>/dev/null &&
    git show "$commit^:CMakeLists.txt" | grep -q "^project(.* VERSION $version "; then
    fail "$version: $commit's first parent already says $version; it is not where it was set"
  fi
  want="${expected[$version]:-}"
  if [ -n "$want" ] && [ "$(git rev-parse "$want")" != "$commit" ]; then
    fail "$version: found $commit, expected $(git rev-parse "$want")"
  fi
  echo "$version: $(git log -1 --format='%h %s' "$commit")"
done
exit $((failures != 0))
