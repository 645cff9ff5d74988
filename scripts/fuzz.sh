#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in their own tree (build-fuzz) and runs
# each for a bounded time, all at once. A crash, a sanitizer report or an uncaught exception fails
# the run and keeps the input in build-fuzz/crashes/. FUZZ_SECONDS sets each target's time,
# TARVOLIN_JOBS how many jobs build at once (default: every core).
#   scripts/fuzz.sh                      build and run every target
#   scripts/fuzz.sh json_models_fuzz     only the ones named
# Replay a kept input, with the log lines of rejected input shown:
#   FUZZ_LOG=1 build-fuzz/<target> build-fuzz/crashes/<target>-crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-15}
jobs=${TARVOLIN_JOBS:-$(nproc)}
tree=build-fuzz

CXX=clang++ cmake -S tests/fuzz -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$tree" --parallel "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/*_fuzz.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

mkdir -p "$tree/crashes" "$tree/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks are checked after every input. The libraries' own caches (fontconfig's, filled by the first
# text laid out) are no leak of ours, nor what the toolkit's font engines still hold at exit.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/leaks.supp:print_suppressions=0:leak_check_at_exit=0}
pids=()
for target in "${targets[@]}"; do
    # New inputs go to the working corpus in the tree; the seeds in the repository stay as they are.
    mkdir -p "$tree/corpus/$target"
    seeds="tests/fuzz/corpus/$target"
    [ -d "$seeds" ] || seeds=""
    "$tree/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -dict=tests/fuzz/fuzz.dict -artifact_prefix="$tree/crashes/$target-" \
        "$tree/corpus/$target" $seeds >"$tree/logs/$target.log" 2>&1 &
    pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log="$tree/logs/$target.log"
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
        echo "fuzz: $target passed: $runs runs, $coverage"
    else
        failed+=("$target")
        echo "fuzz: $target FAILED (input kept in $tree/crashes/, log in $log):"
        grep -E 'fuzz: |ERROR|runtime error|SUMMARY|terminate|Test unit written' "$log" | head -20
    fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: failed: ${failed[*]}"; exit 1; }
