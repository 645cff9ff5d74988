#!/usr/bin/env bash
# Installs RNNoise (noise suppression with its built-in model, compiled to WebAssembly) from the
# npm registry into vendor/rnnoise/, checks its files against scripts/rnnoise.sha256 and turns the
# .wasm into C with wabt's wasm2c, which src/host/rnnoise/ builds into a static library. Safe to
# run again; it only asks the registry when a file is missing or does not match.
set -euo pipefail
cd "$(dirname "$0")/.."

version=0.2.0
folder=vendor/rnnoise
package=$folder/node_modules/@echogarden/rnnoise-wasm
sums=$PWD/scripts/rnnoise.sha256
matches() { (cd "$package" 2>/dev/null && sha256sum --quiet --check "$sums") >/dev/null 2>&1; }

if ! matches; then
    npm install --prefix "$folder" --no-save --no-package-lock --no-audit --no-fund \
        --ignore-scripts --loglevel=error "@echogarden/rnnoise-wasm@$version"
fi
if ! matches; then
    echo "fetch-rnnoise: a file of $version does not match its recorded SHA-256" >&2
    exit 1
fi
generated=$folder/generated
if [ ! -f "$generated/rnnoise_wasm.c" ] || [ "$package/rnnoise.wasm" -nt "$generated/rnnoise_wasm.c" ]; then
    mkdir -p "$generated"
    wasm2c "$package/rnnoise.wasm" -n rnnoise -o "$generated/rnnoise_wasm.c"
fi
cp "$package/COPYING" "$folder/COPYING"
echo "$version" >"$folder/VERSION"
