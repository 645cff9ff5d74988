#!/usr/bin/env bash
# Fails when a screen sets a tooltip without plainToolTip(): tooltips take text that looks like
# markup as rich text, so text from outside must be escaped where it is set. A fixed text of ours
# (a text of the table, taking no arguments) may be set as it is. (Labels are checked as they
# show, in the UI tests.)
set -euo pipefail
cd "$(dirname "$0")/../src"

found=$(grep -rnE 'setToolTip\(|QToolTip::showText\(' --include='*.cpp' --include='*.h' ui |
        grep -vE 'plainToolTip\(|setToolTip\(L10n::of\(\)\.[A-Za-z0-9]+\(\)\);' || true)
if [[ -n $found ]]; then
    echo "check-tooltips: set these tooltips through plainToolTip() (ui/common/plain_tooltip.h):" >&2
    echo "$found" >&2
    exit 1
fi
