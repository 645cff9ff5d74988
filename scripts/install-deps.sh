#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the client.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev qt6-multimedia-dev qt6-httpserver-dev
    qcoro-qt6-dev libsecret-1-dev libsimdjson-dev libicu-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev libmd4c-dev
    dbus dbus-x11 gnome-keyring libglib2.0-bin libsecret-tools
    fonts-noto-color-emoji
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-plugins-bad gstreamer1.0-nice libgstreamer1.0-dev libgstreamer-plugins-bad1.0-dev espeak-ng
    qt6-translations-l10n qt6-image-formats-plugins
    clang libclang-rt-14-dev
    xvfb xdotool x11-apps x11-utils netpbm openbox
    libxcb1-dev libxcb-xinput-dev libxcb-xfixes0-dev
    g++-mingw-w64-x86-64-posix wine64 wine
    protobuf-compiler libprotobuf-dev pulseaudio pulseaudio-utils
    wabt espeak-ng
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The asset fetch needs npm; a machine may already carry its own Node.js outside the archive.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ -x "$(dirname "$0")/fetch-assets.sh" ]; then
    "$(dirname "$0")/fetch-assets.sh"
fi
"$(dirname "$0")/fetch-media-client.sh"
"$(dirname "$0")/fetch-rnnoise.sh"
