#!/usr/bin/env bash
# Installs the media client (the real-time media library, prebuilt for Linux and for Windows) and
# the descriptors of its messages from the npm registry into vendor/media-client/, and checks each
# library file against the SHA-256 recorded in scripts/media-client.sha256. Safe to run again; it
# only asks the registry when the pinned version is missing or a file does not match.
set -euo pipefail
cd "$(dirname "$0")/.."

version=0.12.73
folder=vendor/media-client
scope=$folder/node_modules/@livekit
packages=(rtc-ffi-bindings rtc-ffi-bindings-linux-x64-gnu rtc-ffi-bindings-win32-x64-msvc)

has_version() { # package
    local manifest="$scope/$1/package.json"
    [ -f "$manifest" ] && grep -q "\"version\": *\"$version\"" "$manifest"
}
sums=$PWD/scripts/media-client.sha256
matches() { (cd "$scope" && sha256sum --quiet --check "$sums") >/dev/null 2>&1; }

complete=yes
for package in "${packages[@]}"; do
    has_version "$package" || complete=no
done
if [ "$complete" = no ] || ! matches; then
    specs=()
    for package in "${packages[@]}"; do
        specs+=("@livekit/$package@$version")
    done
    # --force: the Windows build is fetched on Linux too, for the Windows build and its tests.
    npm install --prefix "$folder" --no-save --no-package-lock --no-audit --no-fund \
        --ignore-scripts --loglevel=error --force "${specs[@]}"
fi
if ! matches; then
    echo "fetch-media-client: a library file of $version does not match its recorded SHA-256" >&2
    exit 1
fi
echo "$version" >"$folder/VERSION"
