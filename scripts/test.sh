#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the suite in the normal build and under
# AddressSanitizer + UndefinedBehaviorSanitizer, each fuzz target over its seed corpus, and each
# benchmark once, briefly. Ends with the normal build's ctest summary.
# MG_WERROR=ON makes warnings errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh
jobs=$(nproc)
werror=${MG_WERROR:-OFF}

step() { printf '\n== %s\n' "$*"; }

step "normal build"
cmake --preset default -DMG_WERROR="$werror" >/dev/null
cmake --build build -j"$jobs"

step "ASan + UBSan build"
cmake --preset asan -DMG_WERROR="$werror" >/dev/null
cmake --build build-asan -j"$jobs"

step "fuzz targets over their seed corpora"
cmake --preset fuzz -DMG_WERROR="$werror" >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzzers
shopt -s nullglob
for f in build-fuzz/fuzz/*_fuzz; do
  parser=$(basename "$f" _fuzz)
  corpus=$root/fuzz/corpus/$parser
  if [ ! -d "$corpus" ]; then echo "no seed corpus for $parser (fuzz/corpus/$parser)"; exit 1; fi
  "$f" -runs=0 "$corpus" 2>"build-fuzz/$parser.log" || { cat "build-fuzz/$parser.log"; exit 1; }
  echo "$parser: $(ls "$corpus" | wc -l) seeds, no faults"
done

step "benchmarks, once each"
mkdir -p build/artifacts/bench
for b in build/bench/bench_*; do
  name=$(basename "$b")
  "$b" --benchmark_min_time=0.01 --benchmark_out="build/artifacts/bench/$name.json" \
       --benchmark_out_format=json >"build/artifacts/bench/$name.txt"
  echo "$name: ok"
done

step "tests under ASan + UBSan"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ctest --test-dir build-asan -j"$jobs" --output-on-failure --no-tests=error >build-asan/ctest.log 2>&1 ||
  { cat build-asan/ctest.log; exit 1; }
grep -E 'tests passed|tests failed' build-asan/ctest.log

step "tests"
ctest --test-dir build -j"$jobs" --output-on-failure --no-tests=error
