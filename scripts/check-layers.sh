#!/usr/bin/env bash
# Fails when a source file includes a header of a layer it does not link (or climbs out of its
# folder with "../"), or when the table below has a cycle. A layer is a folder of src/, and each
# feature folder of src/ui/ is a layer of its own, as is each folder named in `nested` (a library
# of its own inside another layer's folder). The table mirrors the links in
# src/CMakeLists.txt: a layer may include its own headers and those of every layer it reaches
# through its links. Checks the src/ beside this script, or the folder given.
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

# The layers every screen feature links.
screen="state design_system l10n"
declare -A links=(
    [api]=""
    [channels]=""
    [platform]=""
    [state]="api channels platform"
    [voice]="state voice/loopback_server"
    [voice/loopback_server]=""
    [design_system]="platform"
    [l10n]=""
    [ui/text]="state l10n"
    [ui/common]="$screen"
    [ui/skeletons]="$screen"
    [ui/title_bar]="$screen"
    [ui/menus]="$screen ui/common"
    [ui/actions]="$screen ui/menus"
    [ui/games]="$screen ui/text ui/common ui/actions ui/skeletons"
    [ui/reactions]="$screen ui/text ui/common"
    [ui/pictures]="$screen ui/common"
    [ui/search]="$screen ui/text ui/common ui/skeletons"
    [ui/cards]="$screen ui/text ui/common ui/games"
    [ui/chat]="$screen ui/text ui/common ui/actions ui/menus ui/reactions ui/skeletons ui/games ui/cards"
    [ui/expressions]="$screen ui/text ui/common ui/chat"
    [ui/composer]="$screen ui/text ui/common ui/actions ui/expressions"
    [ui/game_time]="$screen ui/text ui/common"
    [ui/messages]="$screen ui/text ui/common ui/actions ui/menus ui/reactions ui/search ui/composer"
    [ui/sidebars]="$screen ui/common ui/actions ui/menus"
    [ui/members]="$screen ui/common ui/actions ui/sidebars ui/skeletons"
    [ui/quick_switcher]="$screen ui/common"
    [ui/saved]="$screen ui/text ui/common"
    [ui/sign_in]="$screen ui/common"
    [ui/update]="$screen ui/common ui/skeletons"
    [ui/backdrop]="$screen ui/common"
    [ui/settings]="$screen ui/common ui/actions ui/backdrop ui/pictures ui/skeletons ui/update ui/games"
    [ui/first_steps]="$screen ui/common ui/settings"
    [ui/voice_settings]="$screen ui/common ui/settings voice"
    [ui/server_expressions]="$screen ui/text ui/common ui/expressions ui/pictures ui/settings ui/skeletons"
    [ui/server_settings]="$screen ui/common ui/actions ui/pictures ui/settings ui/sidebars ui/skeletons ui/servers ui/server_expressions"
    [ui/alerts]="$screen ui/text ui/common ui/actions ui/title_bar"
    [ui/partner_in_profile]="$screen ui/text ui/common ui/actions ui/skeletons ui/games ui/partners"
    [ui/profiles]="$screen ui/text ui/common ui/actions ui/menus ui/pictures ui/chat ui/settings ui/games ui/partners ui/partner_in_profile"
    [ui/servers]="$screen ui/common ui/actions ui/menus ui/skeletons ui/settings"
    [ui/groups]="$screen ui/common ui/actions ui/menus ui/pictures ui/servers"
    [ui/friends]="$screen ui/text ui/common ui/actions ui/menus ui/chat ui/settings ui/partner_events"
    [ui/partners]="$screen ui/text ui/common ui/actions ui/menus ui/skeletons ui/games ui/settings"
    [ui/voice]="$screen voice ui/common ui/skeletons ui/title_bar ui/menus ui/actions ui/sidebars ui/game_search"
    [ui/partner_profile]="$screen ui/text ui/common ui/actions ui/skeletons ui/games ui/partners ui/settings"
    [ui/partner_feedback]="$screen ui/text ui/common ui/actions ui/menus ui/skeletons ui/games ui/partners ui/settings ui/partner_profile"
    [ui/partner_settings]="$screen ui/text ui/common ui/actions ui/menus ui/skeletons ui/games ui/partners ui/settings ui/partner_profile ui/partner_feedback"
    [ui/voice_panels]="$screen voice ui/common ui/actions ui/sidebars ui/voice"
    [ui/teams]="$screen ui/common ui/skeletons ui/actions ui/menus ui/games ui/partners"
    [ui/game_pick]="$screen ui/common ui/skeletons ui/actions ui/games"
    [ui/game_search]="$screen ui/common ui/skeletons ui/actions ui/menus ui/games ui/teams ui/game_pick ui/partner_events"
    [ui/server_games]="$screen ui/common ui/skeletons ui/actions ui/games ui/teams ui/voice"
    [ui/partner_events]="$screen ui/text ui/common ui/menus ui/actions ui/games ui/partners ui/teams"
    [ui/shell]="$screen ui/text ui/common ui/skeletons ui/title_bar ui/menus ui/actions
                ui/reactions ui/pictures ui/search ui/cards ui/chat ui/expressions ui/composer ui/messages ui/sidebars
                ui/members ui/quick_switcher ui/saved ui/sign_in ui/update ui/backdrop
                ui/settings ui/first_steps ui/voice_settings ui/server_expressions ui/server_settings ui/alerts ui/profiles ui/servers ui/groups ui/friends ui/voice ui/voice_panels
                ui/games ui/game_time ui/partners ui/teams ui/partner_events ui/game_pick ui/game_search ui/server_games
                ui/partner_profile ui/partner_feedback ui/partner_settings ui/partner_in_profile"
    [app]="ui/shell voice"
    [host]="app"
)

# Folders inside another layer's folder that are layers of their own.
nested=(voice/loopback_server)

status=0

# reach[layer]: the layer and every layer it reaches; a layer met again on its own path is a cycle.
declare -A reach=() visiting=()
expand() {
    local layer=$1 below
    [[ -n ${reach[$layer]+set} ]] && return 0
    if [[ -n ${visiting[$layer]+set} ]]; then
        echo "check-layers: the links of $layer lead back to it" >&2
        status=1
        return 1
    fi
    visiting[$layer]=1
    local all=" $layer "
    for below in ${links[$layer]}; do
        if [[ -z ${links[$below]+set} ]]; then
            echo "check-layers: $layer links $below, which is no layer" >&2
            status=1
            continue
        fi
        expand "$below" || { unset "visiting[$layer]"; return 1; }
        all+="${reach[$below]} "
    done
    unset "visiting[$layer]"
    reach[$layer]=$all
}
for layer in "${!links[@]}"; do
    expand "$layer" || true
done
[[ $status -eq 0 ]] || exit $status

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
folders=()
for dir in */; do
    dir=${dir%/}
    if [[ $dir == ui ]]; then
        for feature in ui/*; do
            if [[ -d $feature ]]; then
                folders+=("$feature")
            else
                echo "check-layers: src/$feature lies in no feature folder" >&2
                status=1
            fi
        done
    else
        folders+=("$dir")
    fi
done

folders+=("${nested[@]}")

for layer in "${folders[@]}"; do
    if [[ -z ${links[$layer]+set} ]]; then
        echo "check-layers: src/$layer is no known layer; add it to scripts/check-layers.sh" >&2
        status=1
        continue
    fi
    allowed=${reach[$layer]}
    # A nested layer's files are its own, not its parent's.
    skip=()
    for inner in "${nested[@]}"; do
        [[ $inner == "$layer"/* ]] && skip+=(--exclude-dir="${inner##*/}")
    done
    while IFS=: read -r file line text; do
        [[ $text =~ $include ]] || continue
        target=${BASH_REMATCH[1]}
        if [[ $target == *../* ]]; then
            echo "src/$file:$line: climbs out of its folder: $target" >&2
            status=1
            continue
        fi
        [[ $target == */* ]] || continue
        # The layer of the header: its first folder, its first two under ui/, or a nested layer.
        if [[ $target == ui/*/* ]]; then
            other=${target#ui/}
            other=ui/${other%%/*}
        else
            other=${target%%/*}
            for inner in "${nested[@]}"; do
                [[ $target == "$inner"/* ]] && other=$inner
            done
        fi
        if [[ -d $other && $allowed != *" $other "* ]]; then
            echo "src/$file:$line: $layer includes $target of a layer it does not link" >&2
            status=1
        fi
    done < <(grep -rnE "${skip[@]}" "$include" "$layer" || true)
done
exit $status
