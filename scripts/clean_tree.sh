# shellcheck shell=bash
# Sourced by the scripts that run tests and fuzzers: a run must leave the work
# tree as it found it. Every test and fuzzer writes only into a temporary folder
# of its own, and the build folders are ignored (.gitignore), so any change that
# git sees after a run was made by the run and fails it. The check needs git and
# this checkout: where either is missing (a copy without .git, a machine without
# git, a checkout git refuses to read) the run fails at once and says why,
# rather than passing with nothing checked.

# require_checkout: fails, saying why, unless git can read the checkout whose
# top folder is the current folder (the scripts run from there).
require_checkout() {
  local top
  if ! command -v git >/dev/null; then
    echo "FAILED: git is not installed: the work tree cannot be checked (install the Debian package 'git')" >&2
    return 1
  fi
  if ! top=$(git rev-parse --show-toplevel 2>&1); then
    echo "FAILED: $PWD is not a git checkout git can read, so the work tree cannot be checked (run from a clone):" >&2
    echo "    git: $top" >&2
    return 1
  fi
  if [ "$(realpath "$top")" != "$(realpath "$PWD")" ]; then
    echo "FAILED: $PWD is not a checkout of its own but part of $top: the work tree cannot be checked (run from a clone)" >&2
    return 1
  fi
}

# What git sees of the work tree: the status of every file, the tracked files'
# changes and the untracked files' contents (a file that was already changed
# before the run and is changed again shows too).
tree_snapshot() {
  require_checkout || return 1
  git status --porcelain --untracked-files=all
  git diff HEAD --binary | sha256sum
  git ls-files --others --exclude-standard -z | xargs -0 -r sha256sum
}

# check_tree_unchanged SNAPSHOT WHAT: fails, naming what changed, when the work
# tree is no longer as SNAPSHOT (taken before WHAT ran) describes it.
check_tree_unchanged() {
  local before=$1 what=$2 now
  now=$(tree_snapshot) || return 1
  if [ "$now" != "$before" ]; then
    echo "FAILED: $what changed the work tree (a test or fuzzer wrote outside its temporary folder):" >&2
    diff <(echo "$before") <(echo "$now") | grep '^[<>] [ MADRCU?!][ MADRCU?!] ' | sed 's/^> /    now:    /; s/^< /    before: /' >&2
    return 1
  fi
}
