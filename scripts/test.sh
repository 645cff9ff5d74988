#!/usr/bin/env bash
# Installs, builds and runs every test. The suite runs in its own D-Bus session with an unlocked
# keyring kept in a temporary folder, so no run sees another run's secrets, and with a sound server
# of its own (a null speaker and a virtual microphone), so device lists, capture and playback are
# real. TARVOLIN_JOBS sets how
# many jobs build and test at once (default: every core). TARVOLIN_PRUNE=1 deletes each tree once
# its suite has passed, for machines with little disk (CI sets it). Besides one ctest entry per
# test, every test program runs once whole, in one process and shuffled (<program>_whole), so a
# test that leaks state into a later one fails here.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TARVOLIN_JOBS:-$(nproc)}
scripts/check-layers.sh
scripts/check-tooltips.sh
scripts/install-deps.sh
# Warnings are fatal here, and only here.
export TARVOLIN_WERROR=ON
# Line tables are all a failing test's or a sanitizer's stack needs, at a fraction of the disk.
scripts/build.sh -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
run_suite() {
    local status=0
    # Each test's time goes to junit.xml in the tree; the slowest ten are printed, pass or fail.
    dbus-run-session -- scripts/with-keyring.sh scripts/with-pulse.sh \
        ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout 120 \
        --output-junit junit.xml || status=$?
    scripts/slowest-tests.sh "$1/junit.xml" 10
    [ "$status" -eq 0 ] || return "$status"
    if [[ ${TARVOLIN_PRUNE:-} == 1 ]]; then
        rm -rf "$1"
    fi
}
# The README's run command, as a newcomer meets it: it must show the window (its own build step
# has nothing left to do here).
scripts/check-run.sh
run_suite build
# Once more with the address, leak and undefined-behaviour sanitizers.
BUILD_DIR=build-sanitize BUILD_TYPE=Debug scripts/build.sh -DTARVOLIN_SANITIZE=ON \
    -DTARVOLIN_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/leaks.supp:print_suppressions=0 \
    run_suite build-sanitize
# The Windows-only code, cross-built with mingw-w64 and tested under wine.
WINDOWS_BUILD_DIR=build-windows TARVOLIN_JOBS=$jobs scripts/windows-tests.sh
if [[ ${TARVOLIN_PRUNE:-} == 1 ]]; then
    rm -rf build-windows
fi
# The fuzz targets, built with clang in their own tree, for a bounded time.
scripts/fuzz.sh
