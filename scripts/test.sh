#!/usr/bin/env bash
# Installs, builds and runs every test. The suite runs in its own D-Bus session with an unlocked
# keyring kept in a temporary folder, so no run sees another run's secrets. TARVOLIN_JOBS sets how
# many jobs build and test at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TARVOLIN_JOBS:-$(nproc)}
scripts/install-deps.sh
scripts/build.sh
run_suite() {
    dbus-run-session -- scripts/with-keyring.sh \
        ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout 120
}
run_suite build
# Once more with the address and undefined-behaviour sanitizers.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVOLIN_SANITIZE=ON \
    -DTARVOLIN_BENCH=OFF
cmake --build build-sanitize --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=0 run_suite build-sanitize
# The fuzz targets, built with clang in their own tree, for a bounded time.
scripts/fuzz.sh
