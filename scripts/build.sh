#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) with every core, through ccache when it is
# installed. TARVOLIN_WERROR=ON in the environment makes warnings fatal.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
if command -v ccache >/dev/null; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [[ -n ${TARVOLIN_WERROR:-} ]]; then
    options+=(-DTARVOLIN_WERROR="$TARVOLIN_WERROR")
fi
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${options[@]}" "$@"
cmake --build "$build" --parallel "$(nproc)"
