/*
 * Builds and paints the small pieces of the find-a-team screens. Constructors read the workspace
 * once and keep names, addresses and counts as copies; the paint handlers draw from those copies
 * and ask the theme for its palette at paint time. News about a game or a person therefore needs a
 * new widget, while a picture that arrives later needs just a repaint, which the mark and the
 * poster get from the picture cache's signal. The meter and the match plate both take their bar
 * count from the same level function, so the two agree for the same number of things in common.
 */
#include "ui/teams/team_widgets.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_card.h"
#include "state/games/game_data.h"
#include "state/store/people.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "state/teams/teams.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/themed_icon.h"
#include "ui/games/game_icon.h"
#include "ui/games/game_poster.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_tile.h"
#include "ui/teams/team_facts.h"
#include "ui/teams/teams_metrics.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvolin {

using namespace teams_metrics;

QString gameName(Workspace &workspace, const QString &gameId)
{
    const GameCard *card = workspace.catalog().known(gameId);
    return card ? card->name(localeOf()) : QString();
}

QString personName(Workspace &workspace, const QString &accountId)
{
    // A name known to the teams store wins; the general people store is asked when that has none.
    if (std::optional<QString> name = workspace.teams().nameOf(accountId))
        return *name;
    return workspace.people().nameOf(accountId);
}

StoreMarks::StoreMarks(const TeamFields &team, int size, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QStringList stores = teamStores(team);
    const bool unsure = team.storeFit == StoreFit::Unknown;
    // A pointer to a palette member, not a colour: no palette is read here, and the icons get the
    // choice rather than a fixed value.
    QColor TarvolinPalette::*colour = unsure ? &TarvolinPalette::warning : &TarvolinPalette::textMuted;
    for (const QString &store : stores) {
        auto *icon = new ThemedIcon(storeIcon(store), size, colour, this);
        icon->setToolTip(plainToolTip(storeName(store)));
        row->addWidget(icon);
    }
    if (unsure && !stores.isEmpty()) {
        // The mark is 4 pixels smaller than the store icons beside it: 14 for icons of 18.
        row->addWidget(new ThemedIcon(QStringLiteral("info"), size - 4, &TarvolinPalette::warning, this));
        setToolTip(L10n::of().crossplayUnconfirmed());
    }
    // Hidden without stores, so a parent's layout gives it no room.
    setVisible(!stores.isEmpty());
}

Meter::Meter(qsizetype count, qreal scale, QWidget *parent)
    : QWidget(parent), m_lit(meterLevel(count)), m_scale(scale)
{
    setAccessibleName({});
    // Clicks and hover pass through to the widget behind the bars.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize Meter::sizeHint() const
{
    // The extent of the three bars at scale 1: the last starts at 10 and is 3 wide, which makes
    // 13, and is 12 high. Change it together with the numbers in paintEvent.
    return QSize(qRound(13 * m_scale), qRound(12 * m_scale));
}

void Meter::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor off = palette.border;
    off.setAlphaF(0.28);
    for (int i = 0; i < 3; ++i) {
        // Heights 6, 9 and 12 at x 0, 5 and 10, all times the scale. Subtracting the height from
        // the widget's own makes the bars stand on its bottom edge.
        const qreal h = (6 + 3 * i) * m_scale;
        const QRectF bar(i * 5 * m_scale, height() - h, 3 * m_scale, h);
        painter.setBrush(i < m_lit ? palette.accent : off);
        painter.drawRoundedRect(bar, 1.5 * m_scale, 1.5 * m_scale);
    }
}

MatchPlate::MatchPlate(QStringList texts, QWidget *parent) : QWidget(parent), m_texts(std::move(texts))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The painted line may be cut short, so the tooltip carries the full texts, one to a line. It
    // reads the member because the parameter has been moved from.
    setToolTip(plainToolTip(m_texts.join(u'\n')));
}

QString MatchPlate::line() const
{
    const L10n &l10n = L10n::of();
    return matchLevel(l10n, m_texts.size()) + QStringLiteral(": ") + matchPlateTail(l10n, m_texts);
}

QSize MatchPlate::sizeHint() const
{
    const QFontMetrics metrics(TarvolinTheme::font(tokens::labelMedium.withWeight(tokens::semiBold)));
    // The 40 covers the insets that paintEvent keeps around the text, 30 on the left and 8 on the
    // right, and leaves 2 over.
    return QSize(metrics.horizontalAdvance(line()) + 40, metrics.height() + 10);
}

QSize MatchPlate::minimumSizeHint() const
{
    // Narrower than the hint, so a tight row can squeeze the plate; paintEvent then shortens the
    // text. At 60 wide, 22 pixels remain for it.
    return QSize(60, sizeHint().height());
}

void MatchPlate::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = palette.border;
    border.setAlphaF(0.35);
    // Half a pixel in, so that the one-pixel border lies on whole pixels and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(border);
    painter.setBrush(palette.accentSoft);
    painter.drawRoundedRect(box, 5, 5);
    // The meter, drawn as its bars.
    painter.setPen(Qt::NoPen);
    const int lit = meterLevel(m_texts.size());
    QColor off = palette.border;
    off.setAlphaF(0.28);
    // The bottom of the bars, set so that the tallest, 12 high, is centred: in a plate 30 high it
    // runs from 9 to 21.
    const int base = height() / 2 + 6;
    for (int i = 0; i < 3; ++i) {
        const int h = 6 + 3 * i;
        painter.setBrush(i < lit ? palette.accent : off);
        painter.drawRoundedRect(QRectF(8 + i * 5, base - h, 3, h), 1.5, 1.5);
    }
    const L10n &l10n = L10n::of();
    QFont strong = TarvolinTheme::font(tokens::labelMedium.withWeight(tokens::bold));
    QFont plain = TarvolinTheme::font(tokens::labelMedium.withWeight(tokens::semiBold));
    const QString level = matchLevel(l10n, m_texts.size()) + QStringLiteral(": ");
    // The bars end at 21, so the text starts 9 pixels after them.
    const QRect text = rect().adjusted(30, 0, -8, 0);
    painter.setFont(strong);
    painter.setPen(palette.accentText);
    // Measured in the bold font it is drawn with, since the tail starts where this width ends.
    const int levelWidth = QFontMetrics(strong).horizontalAdvance(level);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(strong).elidedText(level, Qt::ElideRight, text.width()));
    // The level has used up the room and was shortened above; the rectangle for the tail would
    // have no width left.
    if (levelWidth >= text.width())
        return;
    painter.setFont(plain);
    painter.setPen(palette.text);
    const QRect rest = text.adjusted(levelWidth, 0, 0, 0);
    painter.drawText(rest, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(plain).elidedText(matchPlateTail(l10n, m_texts), Qt::ElideRight, rest.width()));
}

namespace {

// A seat without a face: an anonymous figure, or an empty circle for a free seat.
class Seat : public QWidget
{
public:
    Seat(int size, bool taken, QWidget *parent) : QWidget(parent), m_taken(taken)
    {
        setFixedSize(size, size);
        if (taken) {
            auto *layout = new QHBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new ThemedIcon(QStringLiteral("user"), size / 2, &TarvolinPalette::textDisabled, this),
                              0, Qt::AlignCenter);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal line = m_taken ? 1 : 1.5;
        painter.setPen(QPen(palette.border, line));
        painter.setBrush(m_taken ? QBrush(palette.surfaceRaised) : QBrush(Qt::NoBrush));
        // The pen straddles its path, so the circle is drawn in by half the line's width, 0.5 or
        // 0.75; otherwise its outer half would be clipped.
        painter.drawEllipse(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2));
    }

private:
    bool m_taken;
};

} // namespace

TeamSlots::TeamSlots(Workspace &workspace, Inputs inputs, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(seatGap);
    const QStringList shown = inputs.members.mid(0, maxSeats);
    m_people = int(shown.size());
    // Counted from all members, not just those shown, and limited to the places left in the row. A
    // team of 5 with 3 members has 2 free; one of 12 with 3 members shows 5, as 8 is the limit;
    // one of 12 with 10 members shows none. The upper bound can't fall below 0, because at most 8
    // people are shown.
    m_free = int(std::clamp<qint64>(inputs.size - inputs.members.size(), 0, maxSeats - m_people));
    for (const QString &id : shown) {
        // A hidden member gets an anonymous seat before any name or picture is looked up, so
        // neither a face nor a tooltip gives the person away.
        if (inputs.hidden) {
            row->addWidget(new Seat(inputs.avatarSize, true, this));
            continue;
        }
        QString picture;
        // The picture comes from the server's member entry; without a server, an entry or an
        // address there it stays empty, and the avatar has the name alone.
        if (inputs.guildId) {
            if (const Member *member = workspace.servers().member(*inputs.guildId, id))
                picture = member->avatarUrl.value_or(QString());
        }
        const QString name = personName(workspace, id);
        auto *face = new Avatar({.name = name, .picture = picture, .size = qreal(inputs.avatarSize)}, this);
        face->setToolTip(plainToolTip(name));
        if (inputs.dimmed.contains(id)) {
            // The face takes ownership of the effect, and a widget holds one effect at a time, so
            // each dimmed face needs its own.
            auto *fade = new QGraphicsOpacityEffect(face);
            fade->setOpacity(0.55);
            face->setGraphicsEffect(fade);
        }
        row->addWidget(face);
    }
    for (int i = 0; i < m_free; ++i)
        row->addWidget(new Seat(inputs.avatarSize, false, this));
    if (!inputs.label.isEmpty()) {
        // The layout already puts its gap of 6 between the last seat and the label; these 2 pixels
        // make it 8.
        row->addSpacing(seatLabelGap - seatGap);
        auto *label = new ElidedLabel(inputs.label, tokens::bodySmall.withWeight(tokens::semiBold),
                                      &TarvolinPalette::textSecondary, this);
        label->setObjectName(QStringLiteral("seats-label"));
        row->addWidget(label, 1);
    } else {
        // Takes up the spare width in the label's place, which keeps the seats at the left.
        row->addStretch(1);
    }
}

GameMark::GameMark(Workspace &workspace, const QString &gameId, int size, QWidget *parent)
    : QWidget(parent), m_name(gameName(workspace, gameId)), m_size(size)
{
    setFixedSize(size, size);
    // Only what the catalog holds already: the mark asks the network for nothing but the icon.
    if (const GameCard *card = workspace.catalog().known(gameId))
        m_icon = card->iconUrl;
    if (m_icon) {
        // The signal reports whichever address has settled, so others are filtered out. With this
        // widget as the context, the connection ends when it is destroyed.
        connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
            if (address == m_icon)
                update();
        });
    }
}

QSize GameMark::sizeHint() const
{
    return QSize(m_size, m_size);
}

void GameMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_icon) {
        GameIcon::paint(&painter, QRectF(rect()), m_icon, m_name, TarvolinTheme::paletteOf(this), PictureCache::of(),
                        kMarkRadius);
        return;
    }
    GameTile::paint(&painter, QRectF(rect()), m_name, false, TarvolinTheme::paletteOf(this));
}

Poster::Poster(Workspace &workspace, const QString &gameId, const QString &label, std::function<void()> onTap,
               int width, QWidget *parent)
    : QWidget(parent), m_name(gameName(workspace, gameId)), m_onTap(std::move(onTap)), m_width(width)
{
    // A copy, so that painting doesn't depend on the catalog keeping its card in place.
    if (const GameCard *card = workspace.catalog().known(gameId))
        m_card = *card;
    // The card's pictures come later; each is drawn once it is in.
    if (m_card) {
        connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
            // The card can be read without a check: the connection is made when there is one, and
            // nothing clears it later.
            if (address == m_card->posterUrl || address == m_card->iconUrl)
                update();
        });
    }
    // Two to three in whole pixels: a width of 96 gives a height of 144. sizeHint repeats the sum
    // and must change with it.
    setFixedSize(width, width * 3 / 2);
    setToolTip(plainToolTip(label));
    setAccessibleName(label + QStringLiteral(": ") + m_name);
    // Makes Qt repaint when the pointer enters or leaves; without it the stronger border in
    // paintEvent would lag behind.
    setAttribute(Qt::WA_Hover);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
}

QSize Poster::sizeHint() const
{
    return QSize(m_width, m_width * 3 / 2);
}

void Poster::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_card) {
        GamePoster::paint(&painter, box, *m_card, 7, palette, PictureCache::of());
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(GameTile::colour(m_name));
        painter.drawRoundedRect(box, 7, 7);
    }
    // The border reacts to the pointer just when there is an action to run.
    painter.setPen(QPen(underMouse() && m_onTap ? palette.borderStrong : palette.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 7, 7);
}

void Poster::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the poster cancels the tap. Other releases go to the base class, which
    // leaves them for the parent.
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onTap();
    else
        QWidget::mouseReleaseEvent(event);
}

GameBackdrop::GameBackdrop(const QString &name, bool sharp, QWidget *parent)
    : QWidget(parent), m_name(name), m_sharp(sharp)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GameBackdrop::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), GameTile::colour(m_name));
    QColor surface = palette.surface;
    // The soft form is toned down first with a thin layer of the surface colour, stronger in the
    // dark theme. Order matters here: colour, wash, then fade, each over the last.
    if (!m_sharp) {
        QColor wash = surface;
        wash.setAlphaF(TarvolinTheme::brightnessOf(this) == Brightness::Dark ? 0.38 : 0.24);
        painter.fillRect(rect(), wash);
    }
    // The sharp form fades from left to right, the soft one from top to bottom.
    QLinearGradient fade = m_sharp ? QLinearGradient(0, 0, width(), 0) : QLinearGradient(0, 0, 0, height());
    // Each pair is a position and the opacity of the surface there. Sharp starts fully covered at
    // the left and leaves the game's colour clearest at the right: at 0.4 of the width, 22% of it
    // shows. Soft starts uncovered and ends as plain surface, so its lower edge merges with what
    // follows.
    const auto stops = m_sharp
        ? QList<std::pair<qreal, qreal>>{{0, 1.0}, {0.22, 0.94}, {0.4, 0.78}, {0.58, 0.55}, {0.78, 0.32}, {1.0, 0.18}}
        : QList<std::pair<qreal, qreal>>{{0, 0}, {0.2, 0.08}, {0.4, 0.24}, {0.58, 0.45}, {0.74, 0.68}, {0.88, 0.87}, {1.0, 1.0}};
    for (const auto &[at, alpha] : stops) {
        QColor colour = surface;
        colour.setAlphaF(alpha);
        fade.setColorAt(at, colour);
    }
    painter.fillRect(rect(), fade);
}

} // namespace tarvolin
