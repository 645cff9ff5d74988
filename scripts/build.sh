#!/usr/bin/env bash
# Configures and builds into build/. TARVOLIN_JOBS sets how many jobs run at once (default: every
# core); TARVOLIN_TARGETS names the targets to build (default: all). Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@"
targets=()
for target in ${TARVOLIN_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build build --parallel "${TARVOLIN_JOBS:-$(nproc)}" "${targets[@]}"
