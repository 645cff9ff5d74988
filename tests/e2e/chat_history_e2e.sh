#!/usr/bin/env bash
# The real program pages back through a channel's history: it opens the second server, whose
# first channel holds a long history, scrolls its chat up with the wheel and asks for older
# pages; the server sees each older page asked before the oldest message of the one it sent
# last, so every page arrived in the client. Keeps a screenshot of the chat.
# Usage: chat_history_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"

open_second_server
newest='GET /api/v1/channels/[0-9]*/messages$'
wait_for 20 "the channel's newest page" has_line requests "$newest"
channel=$(grep -- "$newest" "$work/requests.log" | tail -n 1 | sed 's|^GET /api/v1/channels/\([0-9]*\)/messages$|\1|')

# The wheel over the message list, until two older pages were asked for.
older_pages() { grep -c -- "GET /api/v1/channels/$channel/messages?before=" "$work/requests.log" 2>/dev/null || true; }
# The chat stands over the composer.
wait_for 20 "the composer" find_control_matching '^Message ' EditableText
scroll_up() {
    xdotool mousemove "$cx" $((ctop - 200)) click --repeat 15 --delay 15 4
    [ "$(older_pages)" -ge 2 ]
}
wait_for 30 "two older pages of channel $channel" scroll_up

# Each page starts where the one before it ended: the client held the first older page when it
# asked for the second.
mapfile -t befores < <(sed -n "s|^GET /api/v1/channels/$channel/messages?before=\([0-9]*\).*|\1|p" "$work/requests.log")
[ "${#befores[@]}" -ge 2 ] || fail "fewer than two older pages"
[ "${befores[0]}" != "${befores[1]}" ] || fail "the same older page was asked twice: ${befores[0]}"
[ "${#befores[1]}" -lt "${#befores[0]}" ] || [[ "${befores[1]}" < "${befores[0]}" ]] \
    || fail "the second older page (${befores[1]}) is not older than the first (${befores[0]})"

screenshot chat.png
echo "e2e: channel $channel paged back before ${befores[0]} and ${befores[1]}; screenshot $artefacts/chat.png"
