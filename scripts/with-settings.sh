#!/usr/bin/env bash
# Stores the settings named in TARVOLIN_SETTINGS ("theme=dark locale=ru") in the running keyring
# the way the client keeps them, then runs a command. For the throw-away keyring of run.sh, so a
# look or a language can be tried before the settings screen exists.
set -euo pipefail
for setting in ${TARVOLIN_SETTINGS:-}; do
    name=${setting%%=*}
    value=${setting#*=}
    if ! [[ "$setting" == *=* && "$name" =~ ^[A-Za-z][A-Za-z0-9.]*$ ]]; then
        echo "with-settings: not a name=value setting: $setting" >&2
        exit 2
    fi
    printf '%s' "$value" | secret-tool store --label="Tarvolin: tarvolin.$name" \
        xdg:schema org.tarvolin.Settings tarvolin "tarvolin.$name"
done
exec "$@"
