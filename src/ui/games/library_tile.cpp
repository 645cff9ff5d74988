/*
 * Draws one game tile and turns a press on it into the owner's action. The constructor settles the
 * name, enabled state, focus and cursor from the Spec, which the class does not change afterwards,
 * so a new look for the same game takes a new tile. Hover and focus events feed frameColour(), and
 * fadeFrame() moves m_frame towards its answer, asking for a repaint at each step. paintEvent()
 * draws from m_frame, the Spec and the shared picture cache.
 */
#include "ui/games/library_tile.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "ui/common/picture_cache.h"
#include "ui/games/game_poster.h"
#include "ui/games/game_texts.h"
#include "ui/games/library_list.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tarvolin {

namespace {

constexpr int kFadeMs = 180;
constexpr int kCheck = 24;
constexpr int kCheckIcon = 16;
constexpr int kBadgeIcon = 12;
constexpr tokens::TextStyle kTitle{14, 1.5, tokens::medium};
constexpr tokens::TextStyle kMeta{12, 1.75, tokens::regular};
const QColor kBadgeFill(0, 0, 0, 180);

} // namespace

// Joins the parts with nothing between them, so a part has to bring its own spaces.
QString MetaLine::text() const
{
    QString all;
    for (const MetaPart &part : parts)
        all += part.text;
    return all;
}

LibraryTile::LibraryTile(Spec spec, QWidget *parent) : QAbstractButton(parent), m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("libraryGame-") + m_spec.card.id);
    setAccessibleName(title());
    setCheckable(true);
    setChecked(m_spec.chosen);
    setEnabled(hasAction());
    setFocusPolicy(hasAction() ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(hasAction() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    m_frame = frameColour();
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_frame = value.value<QColor>();
        update();
    });
    // The check state is ours to set, not the press's.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A checkable button flips itself before clicked is emitted; this puts the Spec's choice
        // back before the action runs.
        setChecked(m_spec.chosen);
        if (m_spec.action)
            m_spec.action();
    });
    // The cache is shared, so the signal also comes for other tiles' pictures and the address
    // decides whether to repaint. With the tile as context the connection ends when the tile does.
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        if (address == m_spec.card.posterUrl || address == m_spec.card.iconUrl)
            update();
    });
}

QString LibraryTile::title() const
{
    return m_spec.card.name(localeOf());
}

// The chosen game keeps the accent even under the pointer; hover and focus show just on a tile
// that has an action.
QColor LibraryTile::frameColour() const
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    if (m_spec.chosen)
        return palette.accent;
    if ((m_hovered || hasFocus()) && hasAction())
        return palette.textMuted;
    return Qt::transparent;
}

// Starts from the colour now on screen: a pointer that leaves 90 ms into the 180 ms fade turns
// back from the half-way colour without a jump.
void LibraryTile::fadeFrame()
{
    m_fade->stop();
    m_fade->setStartValue(m_frame);
    m_fade->setEndValue(frameColour());
    m_fade->start();
}

void LibraryTile::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    fadeFrame();
    QAbstractButton::enterEvent(event);
}

void LibraryTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    fadeFrame();
    QAbstractButton::leaveEvent(event);
}

void LibraryTile::focusInEvent(QFocusEvent *event)
{
    // Qt has already moved the focus when this event arrives, so hasFocus() in frameColour() gives
    // the new state; the same holds for focusOutEvent().
    fadeFrame();
    QAbstractButton::focusInEvent(event);
}

void LibraryTile::focusOutEvent(QFocusEvent *event)
{
    fadeFrame();
    QAbstractButton::focusOutEvent(event);
}

void LibraryTile::keyPressEvent(QKeyEvent *event)
{
    // click() sends Enter down the same clicked path as the mouse, and the return keeps the key
    // from the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasAction()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LibraryTile::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!hasAction())
        p.setOpacity(0.5);
    const qreal w = width();
    const QRectF frame(0, 0, w, w * 1.5);
    if (m_frame.alpha() > 0) {
        // The pen is centred on its path, so the path goes in by half the 2 px stroke; otherwise
        // the outer half would be cut off at the widget's edge.
        p.setPen(QPen(m_frame, kFrame));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame.adjusted(kFrame / 2.0, kFrame / 2.0, -kFrame / 2.0, -kFrame / 2.0), kFrameRadius,
                          kFrameRadius);
    }
    // At a width of 150 the frame is 150 by 225 and the poster 144 by 219: 2 px on each side for
    // the stroke and 1 px of air.
    const QRectF poster = frame.adjusted(kFrame + 1, kFrame + 1, -kFrame - 1, -kFrame - 1);
    GamePoster::paint(&p, poster, m_spec.card, kPosterRadius, palette, PictureCache::of());
    if (m_spec.chosen) {
        const QRectF check(poster.right() - 6 - kCheck, poster.top() + 6, kCheck, kCheck);
        p.setPen(Qt::NoPen);
        p.setBrush(palette.accent);
        p.drawEllipse(check);
        const QRectF mark(check.center() - QPointF(kCheckIcon / 2.0, kCheckIcon / 2.0), QSizeF(kCheckIcon, kCheckIcon));
        p.drawPixmap(mark.toRect(), TarvolinIcon::pixmap(QStringLiteral("check"), kCheckIcon, palette.onAccent, devicePixelRatioF()));
    }
    if (m_spec.pinned) {
        const QFont font = TarvolinTheme::font(tokens::labelMedium.withWeight(tokens::semiBold));
        const QString text = L10n::of().inProfile();
        const int textWidth = QFontMetrics(font).horizontalAdvance(text);
        // 6 px before the icon, 12 for it, 4 between and 8 after the text: a 50 px text makes an
        // 80 px badge.
        const QRectF badge(poster.left() + 6, poster.top() + 6, 6 + kBadgeIcon + 4 + textWidth + 8, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(kBadgeFill);
        p.drawRoundedRect(badge, 6, 6);
        p.drawPixmap(QRect(int(badge.left()) + 6, int(badge.center().y()) - kBadgeIcon / 2, kBadgeIcon, kBadgeIcon),
                     TarvolinIcon::pixmap(QStringLiteral("pin"), kBadgeIcon, palette.white, devicePixelRatioF()));
        p.setFont(font);
        p.setPen(palette.white);
        p.drawText(badge.adjusted(6 + kBadgeIcon + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // The texts under the poster, each on a line of its own.
    qreal y = frame.bottom() + LibraryGrid::kTitleGap;
    const QFont titleFont = TarvolinTheme::font(kTitle);
    p.setFont(titleFont);
    p.setPen(palette.text);
    const QRectF titleLine(0, y, w, LibraryGrid::kLine);
    p.drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(titleFont).elidedText(title(), Qt::ElideRight, int(w)));
    y += LibraryGrid::kLine;
    const QFont plain = TarvolinTheme::font(kMeta);
    const QFont strong = TarvolinTheme::font(kMeta.withWeight(tokens::semiBold));
    for (const MetaLine &line : std::as_const(m_spec.lines)) {
        qreal x = 0;
        p.setPen(line.faint ? palette.textDisabled : palette.textMuted);
        for (const MetaPart &part : line.parts) {
            const QFont &font = part.strong ? strong : plain;
            const QFontMetrics metrics(font);
            // Each part gets what the earlier ones left: at a width of 150, after a 100 px part,
            // the next has 50. A part that had to be cut ends the line.
            const qreal room = w - x;
            if (room <= 0)
                break;
            const QString shown = metrics.elidedText(part.text, Qt::ElideRight, int(room));
            p.setFont(font);
            p.drawText(QRectF(x, y, room, LibraryGrid::kLine), Qt::AlignLeft | Qt::AlignVCenter, shown);
            if (shown != part.text)
                break;
            x += metrics.horizontalAdvance(part.text);
        }
        y += LibraryGrid::kLine;
    }
}

} // namespace tarvolin
