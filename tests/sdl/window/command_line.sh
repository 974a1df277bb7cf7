# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- The command line.
"$kiseki" --help | grep -q '^usage: kiseki' || detail="--help shows no usage"
"$kiseki" --version | grep -qx 'kiseki [0-9.]*' || detail="--version shows no version"
"$kiseki" --scale 9 2>/dev/null
[ $? -eq 64 ] || detail="--scale 9 is not refused with status 64"
refusal=$("$kiseki" --replay 1_5_3__zzzz 2>&1)
[ $? -eq 64 ] || detail="a bad record is not refused with status 64"
[ "$refusal" = "kiseki: --replay: the record's check does not match: it was changed or cut short" ] ||
  detail="a bad record is refused with '$refusal'"
report "--help, --version, a refused argument and a refused record"
