#!/usr/bin/env bash
# Cross-builds the Windows-only code (windows/) with mingw-w64 into build-windows/ (or
# $WINDOWS_BUILD_DIR) and runs its tests under wine, in a throw-away prefix that holds HOME,
# TMPDIR and XDG_RUNTIME_DIR too, with a null sound device (one capture and one render endpoint)
# and a virtual display for the tests' real windows. TARVOLIN_JOBS sets how many jobs build and
# test at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TARVOLIN_JOBS:-$(nproc)}
build=${WINDOWS_BUILD_DIR:-build-windows}
options=()
if command -v ccache >/dev/null; then
    options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S windows -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-posix.cmake" "${options[@]}"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tarvolin-wine.XXXXXX")
export WINEPREFIX=$prefix/wine HOME=$prefix/home TMPDIR=$prefix/tmp XDG_RUNTIME_DIR=$prefix/run
export WINEDLLOVERRIDES=winemenubuilder.exe=d WINEDEBUG=-all
mkdir -p "$WINEPREFIX" "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
display_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    if [[ -n $display_pid ]]; then
        kill "$display_pid" 2>/dev/null || true
    fi
    rm -rf "$prefix"
}
trap cleanup EXIT
# The virtual display writes its number once it listens.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$prefix/display" </dev/null >/dev/null 2>&1 &
display_pid=$!
for _ in $(seq 300); do
    display=$(tr -dc 0-9 <"$prefix/display")
    [[ -n $display ]] && break
    sleep 0.1
done
export DISPLAY=:$display

# Discovering the tests runs the programs under wine, so the prefix is ready before the build.
# wine's services would inherit ctest's pipes and keep it waiting: the server runs detached.
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 180
