#!/usr/bin/env bash
# Installs, builds and runs every test. The suite runs in its own D-Bus session with an unlocked
# keyring kept in a temporary folder, so no run sees another run's secrets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec dbus-run-session -- scripts/with-keyring.sh \
    ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 120
