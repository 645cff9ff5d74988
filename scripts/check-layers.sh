#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own (or climbs out of its folder
# with "../"). The layers and what each may include mirror the links in src/CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A may_include=(
    [api]="api"
    [channels]="channels"
    [platform]="platform"
    [state]="state api channels platform"
    [voice]="voice state api channels platform"
    [design_system]="design_system platform"
    [l10n]="l10n"
    [ui]="ui voice state api channels platform design_system l10n"
    [app]="app ui voice state api channels platform design_system l10n"
    [host]="host app ui voice state api channels platform design_system l10n"
)

status=0
for layer in */; do
    layer=${layer%/}
    if [[ -z ${may_include[$layer]+set} ]]; then
        echo "check-layers: src/$layer is no known layer; add it to scripts/check-layers.sh" >&2
        status=1
        continue
    fi
    allowed=" ${may_include[$layer]} "
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
        top=${target%%/*}
        if [[ $target == *../* ]]; then
            echo "src/$file:$line: climbs out of its folder: $target" >&2
            status=1
        elif [[ $target == */* && -d $top && $allowed != *" $top "* ]]; then
            echo "src/$file:$line: $layer includes $target of a layer above it" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" || true)
done
exit $status
