# shellcheck shell=bash
# Sourced by the scripts that run tests and fuzzers: a run must leave the work
# tree as it found it. Every test and fuzzer writes only into a temporary folder
# of its own, and the build folders are ignored (.gitignore), so any change that
# git sees after a run was made by the run and fails it. Outside a git checkout
# there is nothing to compare, and the check is left out.

# What git sees of the work tree: the status of every file, the tracked files'
# changes and the untracked files' contents (a file that was already changed
# before the run and is changed again shows too).
tree_snapshot() {
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
  git status --porcelain --untracked-files=all
  git diff HEAD --binary | sha256sum
  git ls-files --others --exclude-standard -z | xargs -0 -r sha256sum
}

# check_tree_unchanged SNAPSHOT WHAT: fails, naming what changed, when the work
# tree is no longer as SNAPSHOT (taken before WHAT ran) describes it.
check_tree_unchanged() {
  local before=$1 what=$2
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
  if [ "$(tree_snapshot)" != "$before" ]; then
    echo "FAILED: $what changed the work tree (a test or fuzzer wrote outside its temporary folder):" >&2
    diff <(echo "$before") <(tree_snapshot) | grep '^[<>] [ MADRCU?!][ MADRCU?!] ' | sed 's/^> /    now:    /; s/^< /    before: /' >&2
    return 1
  fi
}
