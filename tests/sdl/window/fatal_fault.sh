# shellcheck shell=bash
# Sourced by ../window_test.sh, on the helpers of driving.sh.

# --- A fatal fault: a program that indexes DA past its bound, run in the same
# window host. The report in a message box captioned with the title, status 2.
expected_report='続行不可能なエラーが発生しました KISEKI.BAS [1140行]'
program=$kiseki
kiseki=$fault_fixture
if start; then
  type_keys 1
  # The box is the other top-level window with the title.
  if message_box_ends_it; then
    if [ "$status" -ne 2 ]; then
      detail="exit status $status"
    elif ! grep -qF "$expected_report" "$work/kiseki.out"; then
      detail="stderr lacks the report"
    elif ! grep -q 'array DA' "$work/kiseki.out"; then
      detail="stderr lacks the details"
    fi
  fi
fi
stop
kiseki=$program
report "a fatal fault shows its report and ends with status 2"
