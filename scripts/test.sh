#!/usr/bin/env bash
# Installs, builds and runs every test. The suite runs in its own D-Bus session with an unlocked
# keyring kept in a temporary folder, so no run sees another run's secrets. TARVOLIN_JOBS sets how
# many jobs build and test at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TARVOLIN_JOBS:-$(nproc)}
scripts/check-layers.sh
scripts/install-deps.sh
# Warnings are fatal here, and only here.
export TARVOLIN_WERROR=ON
scripts/build.sh
run_suite() {
    dbus-run-session -- scripts/with-keyring.sh \
        ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout 120
}
run_suite build
# Once more with the address, leak and undefined-behaviour sanitizers.
BUILD_DIR=build-sanitize BUILD_TYPE=Debug scripts/build.sh -DTARVOLIN_SANITIZE=ON \
    -DTARVOLIN_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/leaks.supp:print_suppressions=0 \
    run_suite build-sanitize
# The fuzz targets, built with clang in their own tree, for a bounded time.
scripts/fuzz.sh
