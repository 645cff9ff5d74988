/*
 * Paints one game as a pressable tile and reports taps and hovers through the callbacks it was
 * given. The checked flag holds the selection and m_ring how far its ring has faded in; the owner
 * changes both through setSelected(), while a click leaves them as they were. Name and poster are
 * looked up in the catalog when needed, so a card or picture that arrives late shows after a
 * refresh or repaint.
 */
#include "ui/partners/partner_game_icon.h"

#include "design_system/motion.h"
#include "design_system/palette.h"
#include "design_system/theme.h"
#include "state/games/game_card.h"
#include "state/games/game_data.h"
#include "state/store/workspace.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_tile.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

PartnerGameIcon::PartnerGameIcon(Workspace &store, QString gameId, int size, bool selected,
                                 std::function<void()> onTap, std::function<void()> onHover,
                                 QWidget *parent)
    : QAbstractButton(parent), m_store(store), m_gameId(std::move(gameId)), m_size(size),
      m_onHover(std::move(onHover))
{
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(size, size);
    m_ring.setDuration(kFadeMs);
    m_ring.setStartValue(0.0);
    m_ring.setEndValue(1.0);
    // Puts the ring straight at its end state without a fade: time 120 gives value 1, time 0 gives
    // 0. The duration and both values must be set before this.
    m_ring.setCurrentTime(selected ? kFadeMs : 0);
    connect(&m_ring, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // A checkable button has already toggled when clicked fires, so toggling again restores the
    // state: false, true, false.
    connect(this, &QAbstractButton::clicked, this, [this, tap = std::move(onTap)] {
        // The selection is the owner's: it says so with setSelected().
        setChecked(!isChecked());
        if (tap)
            tap();
    });
    connect(&PictureCache::of(), &PictureCache::settled, this, qOverload<>(&QWidget::update));
    connect(&m_store.catalog(), &GameData::cardsArrived, this, &PartnerGameIcon::refresh);
    refresh();
}

QString PartnerGameIcon::name() const
{
    const GameCard *card = m_store.catalog().known(m_gameId);
    return card ? card->name(localeOf()) : QString();
}

void PartnerGameIcon::refresh()
{
    const QString title = name();
    setToolTip(plainToolTip(title));
    setAccessibleName(title);
    update();
}

void PartnerGameIcon::setSelected(bool selected)
{
    // A repeated call is ignored once the ring has settled; during a fade it starts the fade over.
    if (selected == isChecked() && m_ring.state() != QAbstractAnimation::Running)
        return;
    setChecked(selected);
    m_ring.stop();
    m_ring.setDirection(selected ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // The floor of 1 ms holds even if motion::duration() returns 0.
    m_ring.setDuration(std::max(1, motion::duration(kFadeMs)));
    m_ring.start();
}

QSize PartnerGameIcon::sizeHint() const
{
    return {m_size, m_size};
}

void PartnerGameIcon::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (m_onHover)
        m_onHover();
}

void PartnerGameIcon::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    const GameCard *card = m_store.catalog().known(m_gameId);
    PictureCache &pictures = PictureCache::of();
    QPixmap poster;
    // Without a card, a poster address or a loadable picture the pixmap stays null and the
    // initials tile is painted below.
    if (card && card->posterUrl && !pictures.hasFailed(*card->posterUrl)) {
        // The picture is requested in device pixels: a 44 px tile leaves a 40 px box, which at
        // ratio 1.5 asks for 60 px.
        const qreal ratio = devicePixelRatioF();
        poster = pictures.picture(*card->posterUrl, (box.size() * ratio).toSize());
    }
    if (!poster.isNull()) {
        QPainterPath shape;
        shape.addRoundedRect(box, kPictureRadius, kPictureRadius);
        // The clip must be undone before the ring is drawn, since the ring lies outside the
        // picture's box.
        p.save();
        p.setClipPath(shape);
        p.drawPixmap(box, poster, poster.rect());
        p.restore();
    } else {
        GameTile::paint(&p, box, name(), false, palette);
    }
    const qreal ring = m_ring.currentValue().toReal();
    if (ring > 0) {
        QColor accent = palette.accent;
        accent.setAlphaF(accent.alphaF() * ring);
        p.setPen(QPen(accent, kRingWidth));
        p.setBrush(Qt::NoBrush);
        // A 2 px pen centred 1 px inside the edge covers 0 to 2, exactly the inset left around the
        // picture.
        const qreal half = kRingWidth / 2.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kRingRadius, kRingRadius);
    }
}

} // namespace tarvolin
