#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, ASan + UBSan) and runs each
# for SECONDS (default 60), all at once, each from its committed seeds in
# fuzz/corpus/ and what earlier runs here found (build/fuzz/corpus/). Prints per
# target the executions, coverage (libFuzzer's cov: edges, ft: features) and
# corpus size; a crash, a sanitizer report or a broken invariant fails the script
# and leaves the input in build/fuzz/findings/, and so does a run that leaves
# the work tree changed (scripts/clean_tree.sh): it runs from a git checkout.
#
# usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
source scripts/packages.sh
source scripts/clean_tree.sh
ensure_packages "${KISEKI_BUILD_PACKAGES[@]}" "${KISEKI_FUZZ_PACKAGES[@]}" "${KISEKI_CHECKOUT_PACKAGES[@]}"
require_checkout
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${KISEKI_JOBS:-$(nproc)}"

before=$(tree_snapshot)
targets=(keys command_line writers replay)
top=$PWD
work=$top/build/fuzz
mkdir -p "$work/findings" "$work/logs"
pids=()
# What the libraries keep of their own (cairo's PDF text, fontconfig's caches)
# is no finding.
export LSAN_OPTIONS=suppressions=$top/fuzz/lsan.supp
for target in "${targets[@]}"; do
  corpus=$work/corpus/$target
  mkdir -p "$corpus"
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="$top/fuzz/$target.dict")
  # Each target runs in an empty folder of its own, which must stay empty: a
  # target writes only into its own temporary folder.
  rm -rf "$work/cwd/$target" && mkdir -p "$work/cwd/$target"
  # A whole demonstration takes about a second here; 60 s for one run is a hang.
  (cd "$work/cwd/$target" && exec "$work/fuzz/${target}_fuzzer" "$corpus" "$top/fuzz/corpus/$target" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/findings/$target-") >"$work/logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-14s %10s %8s %8s %8s  %s\n' target executions cov ft corpus result
for k in "${!targets[@]}"; do
  target=${targets[$k]} result=ok
  wait "${pids[$k]}" || { result="FAILED (see $work/logs/$target.log)"; failed=1; }
  if [ "$result" = ok ] && [ -n "$(ls -A "$work/cwd/$target")" ]; then
    result="FAILED: wrote into its working folder: $(ls -A "$work/cwd/$target" | head -3 | tr '\n' ' ')"
    failed=1
  fi
  log=$work/logs/$target.log
  runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
  read -r cov ft corpus <<<"$(grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1 | awk '{ print $2, $4, $6 }')"
  printf '%-14s %10s %8s %8s %8s  %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$result"
  [ "$result" = ok ] || grep -E 'ERROR|SUMMARY|_fuzzer:|Test unit written' "$log" | sed 's/^/    /'
done
check_tree_unchanged "$before" "the fuzz targets" || failed=1
exit "$failed"
