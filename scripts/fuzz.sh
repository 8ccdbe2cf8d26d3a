#!/usr/bin/env bash
# Runs every fuzz target for the given number of minutes (default 1) in the fuzz build (clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, undefined behaviour fatal), one after
# another, on its committed seeds and the seeds made from the built data files, and says how many
# inputs each ran and how many a second.
#
#   bash scripts/fuzz.sh [minutes]
#
# What a target finds is written under build-fuzz/fuzz-findings/<parser>/ and the corpus each grows
# under build-fuzz/fuzz-work/<parser>/, never into the repository: a finding becomes a committed seed
# and a test by hand. Exits 1 when any target found a fault.
set -euo pipefail

minutes=${1:-1}
if ! [[ $minutes =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ]; then
  echo "usage: bash scripts/fuzz.sh [minutes]   (a whole number of minutes, at least 1)" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=build-fuzz
jobs=${MG_BUILD_JOBS:-4}

cmake --preset fuzz >/dev/null
cmake --build "$build" -j"$jobs" --target fuzzers mg_fuzz_seeds >/dev/null

seconds=$((minutes * 60))
failed=0
printf '%-12s %12s %10s  %s\n' target inputs "inputs/s" result
for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  parser=${name%_fuzz}
  work=$build/fuzz-work/$parser
  findings=$build/fuzz-findings/$parser
  log=$build/fuzz-work/$parser.log
  mkdir -p "$work" "$findings" "$build/fuzz-seeds/$parser"
  status=0
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "fuzz/corpus/$parser" "$build/fuzz-seeds/$parser" >"$log" 2>&1 || status=$?
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  result=ok
  if [ "$status" -ne 0 ]; then
    result="FAULT (exit $status): see $log and $findings/"
    failed=1
  fi
  printf '%-12s %12s %10s  %s\n' "$parser" "${inputs:-?}" "${rate:-?}" "$result"
done
exit "$failed"
