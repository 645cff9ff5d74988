/*
 * Decides what the picker lists and where its panel sits, keeping no state between calls.
 * emojiSections() normalises the search once, then gathers recents, the server's emoji and the
 * built-in groups in that order, passing each through one helper that drops empty sections. Recent
 * keys go through resolveRecent(), which may reject them. pickerPlacement() is plain geometry,
 * independent of the rest.
 */
#include "ui/expressions/emoji_sections.h"

#include "l10n/l10n.h"
#include "ui/expressions/expressions_metrics.h"

#include <algorithm>

namespace tarvolin {

namespace {

bool rowMatches(const EmojiRow &row, const QString &q)
{
    // The character must equal the whole search, while the shortcode and keywords match on a part.
    return q.isEmpty() || row.character == q || row.shortcode.contains(q) || row.keywords.contains(q);
}

} // namespace

std::optional<PickedEmoji> resolveRecent(const QString &key, const QList<ServerEmoji> &serverEmojis)
{
    if (const std::optional<ServerReaction> reaction = serverReaction(key)) {
        for (const ServerEmoji &emoji : serverEmojis)
            if (emoji.id == reaction->id)
                return PickedEmoji::of(emoji);
        // Stops here so that another server's key does not reach the last fallback and get listed
        // as raw text.
        return std::nullopt;
    }
    if (const EmojiRow *row = emojiRowOf(key))
        return PickedEmoji::of(*row);
    return PickedEmoji{.character = key};
}

QList<EmojiSection> emojiSections(const L10n &l10n, const QString &search, const QStringList &recent,
                                  const EmojiServer &server)
{
    // " :Smile: " becomes "smile", and a lone ":" becomes empty, which counts as no search and
    // brings the recents back.
    const QString q = search.trimmed().toLower().remove(u':');
    QList<EmojiSection> sections;
    const auto add = [&sections](QString title, QList<PickedEmoji> emoji) {
        if (!emoji.isEmpty())
            sections.append({std::move(title), std::move(emoji)});
    };
    if (q.isEmpty()) {
        QList<PickedEmoji> recentEmoji;
        for (const QString &key : recent)
            if (std::optional<PickedEmoji> emoji = resolveRecent(key, server.emojis))
                recentEmoji.append(std::move(*emoji));
        add(l10n.recent(), std::move(recentEmoji));
    }
    QList<PickedEmoji> own;
    for (const ServerEmoji &emoji : server.emojis)
        if (emoji.name.contains(q))
            own.append(PickedEmoji::of(emoji));
    add(server.name, std::move(own));
    for (const EmojiGroup &group : emojiGroups()) {
        QList<PickedEmoji> rows;
        for (const EmojiRow &row : group.rows)
            if (rowMatches(row, q))
                rows.append(PickedEmoji::of(row));
        add(emojiGroupName(l10n, group.key), std::move(rows));
    }
    return sections;
}

QString emojiLabel(const PickedEmoji &emoji)
{
    if (emoji.server)
        return u':' + emoji.server->name + u':';
    if (!emoji.shortcode.isEmpty())
        return u':' + emoji.shortcode + u':';
    return emoji.character;
}

QRect pickerPlacement(QSize window, std::optional<QRect> anchor)
{
    using namespace expressions_metrics;
    const int W = window.width();
    const int H = window.height();
    const QRect at = anchor.value_or(QRect(W - noAnchorInset, H - noAnchorInset, 0, 0));
    const bool narrow = W < narrowBelow;
    const int w = narrow ? W - 2 * windowMargin : panelWidth;
    const int h = std::clamp(int(panelHeightShare * H), panelMinHeight, panelMaxHeight);
    const bool tall = at.height() > tallAnchor;
    // QRect's bottom() is one short of the edge; the edges below are the exclusive ones.
    const int anchorBottom = at.top() + at.height();
    const int anchorRight = at.left() + at.width();
    // Above when the panel fits there, or else when there is more room above than below. With H
    // 600, an anchor at top 500 and 20 high, a gap of 8 and h 400, it fits (400 <= 492) and its
    // top is 92.
    const bool above = h <= at.top() - anchorGap || at.top() > H - anchorBottom;
    // Normally the right edges of panel and anchor line up, moved inward to respect the margin.
    // The max() keeps the clamp's upper bound from falling below its lower one in a window barely
    // wider than the panel.
    const int left = narrow || tall ? (W - w) / 2
                                    : std::clamp(anchorRight - w, windowMargin, std::max(windowMargin, W - w - windowMargin));
    const int top = tall    ? (H - h) / 2
                    : above ? at.top() - anchorGap - h
                            : anchorBottom + anchorGap;
    // Cut at the window's edge when the chosen side is too small.
    QRect placed(left, top, w, h);
    return placed.intersected(QRect(QPoint(0, 0), window));
}

} // namespace tarvolin
