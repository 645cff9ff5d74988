#!/usr/bin/env bash
# scripts/check-layers.sh over a copy of src/: the tree as it is passes, and each planted fault
# (an include of the shell from the chat, an include that closes a cycle, a cycle in the table, a
# climb out of a folder, the loopback media server including the client, a feature folder missing
# from the table) fails with its own complaint.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fresh: a clean copy of the script and the sources to plant in.
fresh() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/scripts"
    cp "$root/scripts/check-layers.sh" "$work/tree/scripts/"
    cp -r "$root/src" "$work/tree/src"
}

# expect NAME STATUS PATTERN: the script ends with STATUS (0 or 1) and, when failing, says PATTERN.
expect() {
    local name=$1 want=$2 pattern=$3 got=0
    "$work/tree/scripts/check-layers.sh" >"$work/out" 2>&1 || got=$?
    if [[ $want == 0 && $got != 0 ]]; then
        echo "FAIL $name: the script refused the tree:" && cat "$work/out"
        failures=$((failures + 1))
    elif [[ $want != 0 && $got == 0 ]]; then
        echo "FAIL $name: the script let the planted fault through"
        failures=$((failures + 1))
    elif [[ $want != 0 ]] && ! grep -qE "$pattern" "$work/out"; then
        echo "FAIL $name: the complaint does not say /$pattern/:" && cat "$work/out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

plant() { echo "#include \"$2\"" >>"$work/tree/src/$1"; }

fresh
expect "the tree as it is" 0 ""

fresh
plant ui/chat/chat_view.cpp ui/shell/shell.h
expect "the chat includes the shell" 1 "src/ui/chat/chat_view.cpp:[0-9]+: ui/chat includes ui/shell/shell.h"

fresh
plant ui/common/avatar.h ui/chat/chat_view.h
expect "the common views include the chat, which includes them" 1 \
    "src/ui/common/avatar.h:[0-9]+: ui/common includes ui/chat/chat_view.h"

fresh
plant ui/alerts/shell_alerts.cpp ui/shell/shell.h
expect "the alerts include the shell again" 1 "ui/alerts includes ui/shell/shell.h"

fresh
plant ui/text/markup.cpp ui/common/toast.h
expect "the text library includes a widget" 1 "ui/text includes ui/common/toast.h"

fresh
sed -i 's|^\(    \[ui/common\]="\$screen\)"|\1 ui/chat"|' "$work/tree/scripts/check-layers.sh"
grep -q '\[ui/common\]="$screen ui/chat"' "$work/tree/scripts/check-layers.sh" \
    || { echo "FAIL the table cycle was not planted"; failures=$((failures + 1)); }
expect "a cycle in the table" 1 "lead back to it"

fresh
plant state/session/session.cpp ../ui/shell/shell.h
expect "a climb out of the folder" 1 "climbs out of its folder"

fresh
plant voice/loopback_server/media_server.cpp voice/voice.h
expect "the loopback media server includes the voice engine" 1 \
    "src/voice/loopback_server/media_server.cpp:[0-9]+: voice/loopback_server includes voice/voice.h"

fresh
plant voice/loopback_server/media_server.h ui/common/toast.h
expect "the loopback media server includes a screen" 1 "voice/loopback_server includes ui/common/toast.h"

fresh
mkdir "$work/tree/src/ui/planted"
echo '#include "ui/common/toast.h"' >"$work/tree/src/ui/planted/planted.cpp"
expect "a feature folder missing from the table" 1 "src/ui/planted is no known layer"

[[ $failures == 0 ]]
