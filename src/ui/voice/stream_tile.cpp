/*
 * Builds a clickable tile that stands for a running screen share. The constructor sets its texts
 * and wires the press to Voice::watch, resizeEvent places the two child widgets in opposite
 * corners, and paintEvent draws the box and the icon behind them.
 */
#include "ui/voice/stream_tile.h"

#include "ui/voice/live_badge.h"
#include "ui/voice/name_tag.h"
#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"

#include "design_system/icon.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/plain_tooltip.h"

#include <QPainter>

#include <algorithm>

namespace tarvolin {

using namespace voice_metrics;

// Static, so that StreamView's bar can give a stream the same name as its tile does.
QString StreamTile::nameOf(const Workspace &store, const QString &identity)
{
    if (identity == store.account().me().id)
        return L10n::of().yourScreen();
    return store.people().nameOf(identity);
}

StreamTile::StreamTile(Workspace &store, Voice &voice, const VideoFeed &feed, QSize size, QWidget *parent)
    : QAbstractButton(parent), m_feed(feed), m_badge(new LiveBadge(this)),
      m_tag(new NameTag(nameOf(store, feed.identity), std::nullopt, this))
{
    const bool own = feed.identity == store.account().me().id;
    const QString word = own ? L10n::of().previewStream() : L10n::of().watchStream();
    setToolTip(plainToolTip(word));
    setAccessibleName(nameOf(store, feed.identity) + QStringLiteral(": ") + word);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    resize(size);
    // The press holds a guarded pointer and its own copy of the key, so it needs neither the
    // caller's feed nor an engine that outlives the tile.
    const QPointer<Voice> engine(&voice);
    const QString key = feed.key();
    connect(this, &QAbstractButton::clicked, this, [engine, key] {
        if (engine)
            engine->watch(key);
    });
}

void StreamTile::resizeEvent(QResizeEvent *)
{
    const QSize badge = m_badge->sizeHint();
    m_badge->setGeometry(width() - tileInset - badge.width(), tileInset, badge.width(), badge.height());
    const QSize tag = m_tag->sizeHint();
    // The tag keeps both insets free: a tile 171 wide leaves it at most 171 - 16 = 155, and one
    // narrower than 16 gives 0 rather than a negative width.
    m_tag->setGeometry(tileInset, height() - tileInset - tag.height(),
                       std::min(tag.width(), std::max(0, width() - 2 * tileInset)), tag.height());
}

void StreamTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TarvolinPalette &palette = voicePaletteOf(this);
    paintBox(painter, rect(), tileRadius, QColor::fromRgba(streamTileBack),
             hasFocus() || underMouse() ? palette.borderStrong : palette.border);
    // A height of 96 gives 28; 50 would give 15 and is raised to 20, 200 would give 60 and is cut
    // to 48.
    const int side = std::clamp(int(streamIconShare * height()), streamIconLeast, streamIconMost);
    const QPixmap icon = TarvolinIcon::pixmap(QStringLiteral("screen-share"), side, palette.textMuted,
                                              devicePixelRatioF());
    painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), icon);
}

} // namespace tarvolin
