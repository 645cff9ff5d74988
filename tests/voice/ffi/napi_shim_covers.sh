#!/usr/bin/env bash
# Fails when the media client's file imports an N-API name that the shim does not define.
set -euo pipefail
library=$1
shim=$2
imported=$(nm -D --undefined-only "$library" | awk '$2 ~ /^napi_/ {print $2}' | sort -u)
defined=$(nm -D --defined-only "$shim" | awk '$3 ~ /^napi_/ {print $3}' | sort -u)
[ -n "$imported" ] || { echo "no N-API imports found in $library" >&2; exit 1; }
missing=$(comm -23 <(echo "$imported") <(echo "$defined"))
if [ -n "$missing" ]; then
    echo "the shim lacks:" $missing >&2
    exit 1
fi
echo "the shim defines all $(echo "$imported" | wc -l) imported N-API names"
