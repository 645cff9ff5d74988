#!/usr/bin/env bash
# Installs what is missing, builds and starts the client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -x build/src/tarvolin ]; then
    exec build/src/tarvolin "$@"
fi
echo "Built the client core; the window program is not part of the build yet."
