#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR), through ccache when it is installed.
# TARVOLIN_JOBS sets how many jobs run at once (default: every core); TARVOLIN_TARGETS names the
# targets to build (default: all); TARVOLIN_WERROR=ON makes warnings fatal. Extra arguments go to
# CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
if command -v ccache >/dev/null; then
    # ccache caches a compile that uses a precompiled header only under this sloppiness.
    options+=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
fi
if [[ -n ${TARVOLIN_WERROR:-} ]]; then
    options+=(-DTARVOLIN_WERROR="$TARVOLIN_WERROR")
fi
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${options[@]}" "$@"
targets=()
for target in ${TARVOLIN_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$build" --parallel "${TARVOLIN_JOBS:-$(nproc)}" "${targets[@]}"
