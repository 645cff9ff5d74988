#!/usr/bin/env bash
# Builds the Windows smoke test of the media client's loader with mingw and runs it under wine
# against the pinned Windows library, in a throw-away wine prefix: load, initialise, a connect to
# a closed loopback port failing as it should, dispose.
set -euo pipefail
source_dir=$1   # the repository
library=$2      # the pinned Windows library
work=$3         # a build folder of its own
mkdir -p "$work"
compiler=x86_64-w64-mingw32-g++-posix
flags=(-std=c++20 -O1 -Wall -Wextra -Wshadow -Wold-style-cast -Werror -static)
"$compiler" "${flags[@]}" -I "$source_dir/src" -o "$work/ffi_smoke.exe" \
    "$source_dir/tests/voice/ffi/windows/ffi_smoke.cpp" "$source_dir/src/voice/ffi/ffi_loader.cpp"
# wine lacks this one; the stand-in sits beside the program, where Windows looks first.
"$compiler" "${flags[@]}" -shared -o "$work/bcryptprimitives.dll" \
    "$source_dir/tests/voice/ffi/windows/bcryptprimitives.cpp" -lbcrypt
cp "$library" "$work/rtc-node.dll"

prefix=$(mktemp -d)
export WINEPREFIX=$prefix/wine HOME=$prefix/home TMPDIR=$prefix/tmp XDG_RUNTIME_DIR=$prefix/run
export WINEDLLOVERRIDES=winemenubuilder.exe=d WINEDEBUG=-all
mkdir -p "$WINEPREFIX" "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Core Audio finds one capture and one render endpoint on a null device.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
# A persistent server with its output detached, or wine's services keep the test's pipe open.
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
wine "$work/ffi_smoke.exe" "$(winepath -w "$work/rtc-node.dll")" "$port" </dev/null 2>/dev/null
