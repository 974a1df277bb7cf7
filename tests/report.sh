# shellcheck shell=bash
# Sourced by the shell tests: a check leaves what went wrong in $detail (empty
# when nothing did), `report NAME` prints its outcome and counts it, and
# `report_totals` ends the test with the counts, failing when a check failed.
# A test that runs a program may name its output in $report_output: a failed
# check shows it under the failure, each line headed by $report_output_label.
passed=0 failed=0 detail=''
report_output='' report_output_label=''

report() {  # report NAME: the outcome of the last check
  if [ -z "$detail" ]; then
    echo "ok   $1"
    passed=$((passed + 1))
  else
    echo "FAIL $1: $detail"
    if [ -n "$report_output" ] && [ -s "$report_output" ]; then
      sed "s/^/     $report_output_label: /" "$report_output"
    fi
    failed=$((failed + 1))
  fi
  detail=''
}

report_totals() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
