/*
 * Turns a LiveStream into texts, sizes and painted widgets, and leads presses on them to the
 * channel. Presses on the card, its button and the channel link end in watchStream, while the
 * thumbnail runs whatever function it was given; the badge and the live line handle no input.
 * Painted widgets measure their size hints with the same fonts and offsets that their paint code
 * uses, so the two must change together. Colours from the palette are looked up at each paint, but
 * the texts of the card are made once, in its constructor.
 */
#include "ui/games/live_views.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/sign_in_address.h"
#include "ui/common/elided_label.h"
#include "ui/common/open_external.h"
#include "ui/common/picture_cache.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_texts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace tarvolin {

namespace live_views {

// The parameter is the number of whole minutes since the epoch: 1700000045 s gives m=28333334, and
// so does each later moment before 1700000100 s. Equal addresses within a minute are what lets a
// cache keyed by address reuse the picture.
QString thumbnailAt(const QString &address, const QDateTime &now)
{
    const qint64 minutes = now.toSecsSinceEpoch() / 60;
    return address + (address.contains(u'?') ? u'&' : u'?') + QStringLiteral("m=") + QString::number(minutes);
}

// An empty game name counts as no game, here and in metaLine, so no text ends in a bare separator.
QString liveText(const LiveStream &stream)
{
    const L10n &l10n = L10n::of();
    return stream.game && !stream.game->isEmpty() ? l10n.liveWithGame(*stream.game) : l10n.nowLive();
}

// The seconds run from the start to `now`, so a start that lies after `now` hands playedFor a
// negative duration.
QString metaLine(const LiveStream &stream, const QDateTime &now)
{
    const QString since = playedFor(L10n::of(), std::chrono::seconds(stream.startedAt.secsTo(now)));
    return stream.game && !stream.game->isEmpty() ? *stream.game + QStringLiteral(" · ") + since : since;
}

}  // namespace live_views

namespace {

constexpr int kCardPadding = 8;
constexpr qreal kCardRadius = 7;
// Fixed rather than taken from the palette, so the channel mark keeps its colour in each theme.
const QColor kTwitchColour(0x91, 0x46, 0xFF);

// The live colour of the palette: the strong red of badges.
QColor liveColour(const TarvolinPalette &palette)
{
    return palette.dangerStrong;
}

// Return is the main key and Enter the one on the keypad; Qt reports them as different keys.
bool isPress(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

}  // namespace

void watchStream(const QString &login, const BrowserOpener &open)
{
    const std::optional<QUrl> address = twitchChannel(login);
    if (!address)
        return;
    if (open)
        open(*address);
    else
        openExternal(*address);
}

// The widget is fixed at the size that sizeOf measures for the badge text, which is also the box
// that paint() fills.
StreamBadge::StreamBadge(bool small, QWidget *parent) : QWidget(parent), m_small(small)
{
    setFixedSize(sizeOf(small));
    setAccessibleName(L10n::of().liveBadge());
}

namespace {

// Shared by sizeOf and paint, so that the measured width includes the 0.4 px letter spacing; with
// two different fonts the text could outgrow its box.
QFont badgeFont(bool small)
{
    QFont font = TarvolinTheme::font({small ? 10 : 11, 1.0, tokens::bold});
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return font;
}

}  // namespace

// The text's width plus a margin on both sides: a small badge whose text is 24 px wide measures 24
// + 2 * 5 = 34 by 16.
QSize StreamBadge::sizeOf(bool small)
{
    const int side = small ? 5 : 6;
    return {QFontMetrics(badgeFont(small)).horizontalAdvance(L10n::of().liveBadge()) + 2 * side, small ? 16 : 18};
}

// Static, so that StreamThumb can draw a badge into its own picture without a child widget. The
// save and restore pair gives the caller back its pen, brush and font.
void StreamBadge::paint(QPainter *p, QPointF at, bool small, const TarvolinPalette &palette)
{
    const QRectF box(at, QSizeF(sizeOf(small)));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(liveColour(palette));
    p->drawRoundedRect(box, 3, 3);
    p->setFont(badgeFont(small));
    p->setPen(Qt::white);
    p->drawText(box, Qt::AlignCenter, L10n::of().liveBadge());
    p->restore();
}

void StreamBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(&p, QPointF(0, 0), m_small, TarvolinTheme::paletteOf(this));
}

StreamThumb::StreamThumb(LiveStream stream, qreal radius, bool compact, std::function<void()> open, QWidget *parent)
    : QWidget(parent), m_stream(std::move(stream)), m_radius(radius), m_compact(compact), m_open(std::move(open))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (m_open)
        setCursor(Qt::PointingHandCursor);
    // The cache reports the address that was asked for, which ends in the minute parameter, so
    // only the beginning can be compared with the plain thumbnail address. This repaint is what
    // replaces the placeholder once the picture has arrived. An absent address gives an empty
    // prefix, which each address matches.
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        if (address.startsWith(m_stream.thumbnailUrl.value_or(QString())))
            update();
    });
}

// The address is made from the clock at each call, so a repaint in a later minute asks for a new
// picture. No timer here causes such a repaint.
QString StreamThumb::pictureAddress() const
{
    return m_stream.thumbnailUrl ? live_views::thumbnailAt(*m_stream.thumbnailUrl, QDateTime::currentDateTimeUtc())
                                 : QString();
}

// The test is for a missing count, not for zero: a compact thumbnail with 0 viewers shows "0".
QString StreamThumb::viewersText() const
{
    if (!m_stream.viewers)
        return {};
    return m_compact ? QString::number(*m_stream.viewers) : L10n::of().liveViewers(int(*m_stream.viewers));
}

void StreamThumb::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The height comes from the width and not from the widget, so the picture keeps its shape even
    // if a layout gives more height: 320 wide is 180 high.
    const QRectF box(0, 0, width(), heightForWidth(width()));
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    // The clip stays set for the rest of the method, so the badge and the viewer chip are cut by
    // the rounded corners too.
    p.setClipPath(clip);
    const QString address = pictureAddress();
    // The size is asked for in device pixels to stay sharp: 320 x 180 at a ratio of 2 asks for 640
    // x 360. A null result leads to the placeholder below.
    const QPixmap picture = address.isEmpty()
                                ? QPixmap()
                                : PictureCache::of().picture(address, (box.size() * devicePixelRatioF()).toSize());
    if (picture.isNull()) {
        p.fillRect(box, palette.neutral2);
        const QRect icon(int(box.center().x()) - 14, int(box.center().y()) - 14, 28, 28);
        p.drawPixmap(icon, TarvolinIcon::pixmap(QStringLiteral("twitch"), 28, palette.textMuted, devicePixelRatioF()));
    } else {
        p.drawPixmap(box.toRect(), picture);
    }
    StreamBadge::paint(&p, QPointF(8, 8), true, palette);
    const QString viewers = viewersText();
    if (!viewers.isEmpty()) {
        const QFont font = TarvolinTheme::font({12, 1.3333, tokens::regular});
        const QFontMetrics metrics(font);
        // The chip sits 8 px from the left and bottom edges, with 6 px beside the text and 2 px
        // above and below it. With text 16 px high in a box of 180, it is 20 high and starts at
        // 180 - 8 - 20 = 152.
        const QRectF chip(8, box.height() - 8 - (metrics.height() + 4), metrics.horizontalAdvance(viewers) + 12,
                          metrics.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, qRound(0.65 * 255)));
        p.drawRoundedRect(chip, 3, 3);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(chip, Qt::AlignCenter, viewers);
    }
}

// A release outside the thumbnail is no tap, so a press can be dropped by dragging away. What is
// not handled goes to QWidget, which ignores it and so passes it to the parent. A handled release
// stops here, so the card around the thumbnail does not open the channel a second time.
void StreamThumb::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_open && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_open();
    else
        QWidget::mouseReleaseEvent(event);
}

namespace {

// The card's bordered frame.
class CardFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), kCardRadius, QPen(palette.border, tokens::thinLine), palette.surface);
    }
};

}  // namespace

// m_watch keeps its own copies of the login and the opener, so the card does not need `stream`
// after construction.
StreamCard::StreamCard(const LiveStream &stream, BrowserOpener open, QWidget *parent)
    : QWidget(parent), m_watch([login = stream.login, open] { watchStream(login, open); })
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_card = new CardFrame(this);
    m_card->setObjectName(QStringLiteral("stream-card"));
    m_card->setCursor(Qt::PointingHandCursor);
    auto *inside = new QVBoxLayout(m_card);
    inside->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    inside->setSpacing(8);
    auto *thumb = new StreamThumb(stream, 5, false, m_watch, m_card);
    inside->addWidget(thumb);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Without a title there is no label, and the meta line moves up into its place.
    if (!stream.title.isEmpty()) {
        auto *title = new ToneLabel(stream.title, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, m_card);
        title->setObjectName(QStringLiteral("stream-title"));
        // At most two lines.
        title->setMaximumHeight(2 * QFontMetrics(title->font()).lineSpacing());
        texts->addWidget(title);
    }
    // The time is worked out once, here; a card that stays open keeps showing the duration it was
    // built with.
    auto *meta = new ElidedLabel(live_views::metaLine(stream, QDateTime::currentDateTimeUtc()), tokens::bodySmall,
                                 &TarvolinPalette::textMuted, m_card);
    meta->setObjectName(QStringLiteral("stream-meta"));
    texts->addWidget(meta);
    inside->addLayout(texts);
    column->addWidget(m_card);
    auto *watch = new QPushButton(l10n.watchOnTwitch(), this);
    watch->setObjectName(QStringLiteral("stream-watch"));
    setLook(watch, looks::filled);
    watch->setLayoutDirection(Qt::RightToLeft);
    TarvolinIcon::setLeadingIcon(watch, TarvolinIcon::icon(QStringLiteral("external")));
    connect(watch, &QPushButton::clicked, this, [this] { m_watch(); });
    // At the left whatever the direction that puts the icon after the text.
    column->addWidget(watch, 0, Qt::AlignLeft | Qt::AlignAbsolute);
}

// Only the bordered frame counts, not the gap or the space beside the button below it. The
// position and the frame's geometry are both in this widget's coordinates, so they compare
// directly.
void StreamCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_card->geometry().contains(event->position().toPoint()))
        m_watch();
    else
        QWidget::mouseReleaseEvent(event);
}

LiveLine::LiveLine(const LiveStream &stream, int size, QWidget *parent)
    : LiveLine(live_views::liveText(stream), size, parent)
{
}

// Maximum keeps the line from growing beyond its text, while the minimum width of 0 lets a narrow
// layout shrink it; paintEvent then elides the text.
LiveLine::LiveLine(QString text, int size, QWidget *parent) : QWidget(parent), m_text(std::move(text)), m_size(size)
{
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// The dot takes 8 px and the gap 6, which together are the 14 where paintEvent starts the text.
// The height never falls below the dot's.
QSize LiveLine::sizeHint() const
{
    const QFontMetrics metrics(TarvolinTheme::font({m_size, 1.3846, tokens::semiBold}));
    return {8 + 6 + metrics.horizontalAdvance(m_text), std::max(8, metrics.height())};
}

void LiveLine::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(liveColour(palette));
    p.drawEllipse(QRectF(0, (height() - 8) / 2.0, 8, 8));
    p.setFont(TarvolinTheme::font({m_size, 1.3846, tokens::semiBold}));
    p.setPen(palette.danger);
    const int left = 14;
    p.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_text, Qt::ElideRight, width() - left));
}

// Strong focus lets the link be reached with Tab as well as by a click, which keyPressEvent needs.
TwitchChannelLink::TwitchChannelLink(QString login, BrowserOpener open, QWidget *parent)
    : QWidget(parent), m_login(std::move(login)), m_open(std::move(open))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(address());
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString TwitchChannelLink::address() const
{
    return twitchShortAddress(m_login);
}

// A mark of 20 px, a gap of 6, the address and 4 px to spare: an address 100 px wide gives 130.
// The 26 before the text is repeated in paintEvent.
QSize TwitchChannelLink::sizeHint() const
{
    const QFontMetrics metrics(TarvolinTheme::font(tokens::bodySmall));
    return {20 + 6 + metrics.horizontalAdvance(address()) + 4, 24};
}

void TwitchChannelLink::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(0, 2, 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(kTwitchColour);
    p.drawRoundedRect(mark, 4, 4);
    p.drawPixmap(QRect(4, 6, 12, 12), TarvolinIcon::pixmap(QStringLiteral("twitch"), 12, Qt::white, devicePixelRatioF()));
    p.setFont(TarvolinTheme::font(tokens::bodySmall));
    p.setPen(palette.textMuted);
    p.drawText(QRect(26, 0, width() - 26, height()), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(address(), Qt::ElideRight, width() - 26));
    // The half pixel inset puts the 1 px line on pixel centres and inside the widget.
    if (hasFocus()) {
        p.setPen(QPen(palette.focus, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
}

void TwitchChannelLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        watchStream(m_login, m_open);
}

// Other keys go on to QWidget, so that an enclosing dialog can still react to its own, such as
// Escape.
void TwitchChannelLink::keyPressEvent(QKeyEvent *event)
{
    if (isPress(event))
        watchStream(m_login, m_open);
    else
        QWidget::keyPressEvent(event);
}

} // namespace tarvolin
