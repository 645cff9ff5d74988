#!/usr/bin/env bash
# Installs the icon set, the brand marks and the app font from the npm registry into
# assets/vendor/ and lays out what the app reads: assets/icons/<name>.svg (by assets/icons.map,
# the brand marks by their own names, plus our own artwork) and assets/fonts/. Safe to run again; it only asks the registry when a pinned version is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

lucide_version=1.94.0
onest_version=0.4.2
simple_icons_version=16.38.0
# The brands the app names, each drawn from the simple-icons mark of the same name.
brands=(discord steam twitch)
# The marks of the sites and stores a game's page links to, as brand-<name>, each from the
# simple-icons mark after the colon.
brand_marks=(x:x youtube:youtube reddit:reddit telegram:telegram vk:vk bluesky:bluesky
             facebook:facebook instagram:instagram tiktok:tiktok steam:steam playstation:playstation
             epicgames:epicgames gog:gogdotcom itch:itchdotio appstore:appstore googleplay:googleplay)
vendor=assets/vendor
modules=$vendor/node_modules

has_version() { # package version
    local manifest="$modules/$1/package.json"
    [ -f "$manifest" ] && grep -q "\"version\": *\"$2\"" "$manifest"
}

if ! has_version lucide-static "$lucide_version" || ! has_version @expo-google-fonts/onest "$onest_version" \
    || ! has_version simple-icons "$simple_icons_version"; then
    # Every package in one call: npm drops from the folder what a call does not name.
    npm install --prefix "$vendor" --no-save --no-package-lock --no-audit --no-fund \
        --ignore-scripts --loglevel=error \
        "lucide-static@$lucide_version" "@expo-google-fonts/onest@$onest_version" \
        "simple-icons@$simple_icons_version"
fi

# Each folder is built aside and then swapped in, so a failed run leaves the old one whole.
build_dir() { mktemp -d "assets/.$1.XXXXXX"; }
swap_in() { # built target
    rm -rf "$2"
    mv "$1" "$2"
}
trap 'rm -rf assets/.icons.* assets/.fonts.*' EXIT

icons=$(build_dir icons)
while read -r name file rest; do
    case "$name" in '' | '#'*) continue ;; esac
    if ! [[ "$name" =~ ^[a-z0-9-]+$ && "$file" =~ ^[a-z0-9-]+$ && -z "$rest" ]]; then
        echo "fetch-assets: bad line in assets/icons.map: $name $file $rest" >&2
        exit 1
    fi
    source="$modules/lucide-static/icons/$file.svg"
    if [ ! -f "$source" ]; then
        echo "fetch-assets: lucide-static $lucide_version has no icon \"$file\" (for \"$name\")" >&2
        exit 1
    fi
    cp "$source" "$icons/$name.svg"
done < assets/icons.map
for brand in "${brands[@]}"; do
    source="$modules/simple-icons/icons/$brand.svg"
    if [ ! -f "$source" ]; then
        echo "fetch-assets: simple-icons $simple_icons_version has no mark \"$brand\"" >&2
        exit 1
    fi
    cp "$source" "$icons/$brand.svg"
done
for pair in "${brand_marks[@]}"; do
    source="$modules/simple-icons/icons/${pair#*:}.svg"
    if [ ! -f "$source" ]; then
        echo "fetch-assets: simple-icons $simple_icons_version has no mark \"${pair#*:}\"" >&2
        exit 1
    fi
    cp "$source" "$icons/brand-${pair%%:*}.svg"
done
cp assets/artwork/*.svg "$icons/"
cp "$modules/lucide-static/LICENSE" "$icons/LICENSE.lucide-static.txt"
cp "$modules/simple-icons/LICENSE.md" "$icons/LICENSE.simple-icons.txt"
chmod 755 "$icons"
swap_in "$icons" assets/icons

fonts=$(build_dir fonts)
for weight in 400Regular 500Medium 600SemiBold 700Bold; do
    cp "$modules/@expo-google-fonts/onest/$weight/Onest_$weight.ttf" "$fonts/"
done
cp "$modules/@expo-google-fonts/onest/LICENSE_FONT" "$fonts/OFL.txt"
chmod 755 "$fonts"
swap_in "$fonts" assets/fonts
