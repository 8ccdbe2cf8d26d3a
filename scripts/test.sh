#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the suite in the normal build and under
# AddressSanitizer + UndefinedBehaviorSanitizer, the platform tests under ThreadSanitizer, each
# fuzz target over its seed corpus, and each benchmark once, briefly. Ends with the normal build's ctest summary.
# MG_WERROR=ON makes warnings errors (CI sets it). Each step's output goes to a log beside its build
# and is shown only when the step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh
jobs=$(nproc)
werror=${MG_WERROR:-OFF}

step() { printf '\n== %s\n' "$*"; }

# Runs a command with its output in a log; on failure shows the log and stops.
quiet() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  "$@" >"$log" 2>&1 || { cat "$log"; echo "failed: $* (log: $log)"; exit 1; }
}

compiled() { echo "$(grep -c -E '^\[[0-9]+/[0-9]+\] Building' "$1" || true) files compiled"; }

step "normal build"
quiet build/configure.log cmake --preset default -DMG_WERROR="$werror"
quiet build/build.log cmake --build build -j"$jobs"
compiled build/build.log

step "ASan + UBSan build"
quiet build-asan/configure.log cmake --preset asan -DMG_WERROR="$werror"
quiet build-asan/build.log cmake --build build-asan -j"$jobs"
compiled build-asan/build.log

step "fuzz targets over their seed corpora"
quiet build-fuzz/configure.log cmake --preset fuzz -DMG_WERROR="$werror"
quiet build-fuzz/build.log cmake --build build-fuzz -j"$jobs" --target fuzzers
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
  quiet "build/artifacts/bench/$name.txt" "$b" --benchmark_min_time=0.01 \
    --benchmark_out="build/artifacts/bench/$name.json" --benchmark_out_format=json
  echo "$name: ok"
done

# Threads meet in the platform: posts and sends across threads, memory blocks, the test driver.
step "platform tests under ThreadSanitizer"
quiet build-tsan/configure.log cmake --preset tsan -DMG_WERROR="$werror"
quiet build-tsan/build.log cmake --build build-tsan -j"$jobs" --target tests_platform
# Without address-space randomisation, so TSan's fixed shadow layout fits every kernel.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  quiet build-tsan/ctest.log "${norandom[@]}" ctest --test-dir build-tsan -j"$jobs" --output-on-failure \
  --no-tests=error -L '^platform$'
grep -E 'tests passed|tests failed' build-tsan/ctest.log

step "tests under ASan + UBSan"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  quiet build-asan/ctest.log ctest --test-dir build-asan -j"$jobs" --output-on-failure --no-tests=error -LE long
grep -E 'tests passed|tests failed' build-asan/ctest.log

step "tests"
quiet build/ctest.log ctest --test-dir build -j"$jobs" --output-on-failure --no-tests=error -LE long
grep -E 'tests passed|tests failed' build/ctest.log
