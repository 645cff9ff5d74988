/*
 * Decides which form a game card takes, how high it is, and paints it, without holding state of
 * its own. formOf() picks the form from what has been loaded and the width offered, height()
 * measures that form, and paint() draws it into a box from the same form and inputs. height() and
 * the painters share the small helpers for texts, lines and banner, and they add up the same
 * paddings and gaps. A change on one side needs the same change on the other, or the texts run
 * into the bottom row.
 */
#include "ui/cards/game_card_view.h"

#include "l10n/l10n.h"
#include "state/store/people.h"
#include "ui/common/avatar.h"
#include "ui/common/chat_paint.h"
#include "ui/common/picture_cache.h"
#include "ui/games/game_icon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace game_card_view {

namespace {

constexpr int kPadding = 12;
constexpr int kRadius = 7;
constexpr qreal kBannerRatio = 2.4;
constexpr int kIcon = 32;
constexpr int kLineGap = 8;          // between the compact form's lines
constexpr int kShowcaseGap = 6;      // between the wide form's lines
constexpr int kShowcaseMin = 180;
constexpr int kPoster = 120;
constexpr int kButtonHeight = 32;
constexpr int kButtonPadding = 12;
constexpr int kGap = 12;
constexpr int kStripGap = 4;
constexpr int kFace = 20;
constexpr int kFaceRing = 2;
constexpr int kFaceStep = 18;
constexpr int kMetaLine = 18;
constexpr int kChevron = 16;

using chat_paint::fontOf;
using chat_paint::wrapped;

QFont titleFont() { return fontOf(14, 600); }
QFont metaFont(int weight = 400) { return fontOf(13, weight); }
int titleHeight() { return QFontMetrics(titleFont()).height(); }
int metaLine() { return std::max(kMetaLine, QFontMetrics(metaFont()).height()); }
int bannerHeight(int width) { return int(std::lround(width / kBannerRatio)); }

QString nameOf(const GameCore &game, const QString &locale)
{
    return game.title(locale.isEmpty() ? QStringLiteral("en") : locale);
}

// The release year, the first developer and two genres, empty parts dropped.
QString factsOf(const GameCardLoads::Card &card, const GameTerms *terms, const QString &locale)
{
    QStringList parts;
    if (card.store && !card.store->developers.isEmpty())
        parts.append(card.store->developers.first());
    if (card.store && card.store->releaseDate)
        parts.append(QString::number(card.store->releaseDate->date().year()));
    parts.append(genresOf(*card.game, terms, locale, 2));
    // genresOf() gives an empty string without terms or labels, and a developer's name may be
    // empty; left in, either would leave a stray separator.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

// What stays beside the poster after the padding left and right of the column: 440 - 24 - 120 =
// 296.
int stripWidth(int width)
{
    return width - 2 * kPadding - kPoster;
}

// The height of one of three 16:9 screenshots that share the column with two gaps of 4: at 296
// each is (296 - 8) / 3 = 96 wide and 54 high.
int slotHeight(int column)
{
    return int(std::lround((column - 2 * kStripGap) / 3.0 * 9 / 16));
}

QStringList descriptionLines(const GameCardLoads::Card &card, const QString &locale, int width)
{
    return wrapped(lineOf(card, locale), metaFont(), width, 2);
}

// A network picture covering its box: a bone while it loads, an empty box when it failed.
void drawPicture(QPainter *p, const QRect &box, const QString &address, int radius,
                 const TarvolinPalette &palette, PictureCache &pictures)
{
    if (address.isEmpty() || pictures.hasFailed(address))
        return;
    chat_paint::drawCover(p, box, address, pictures, radius, palette.border);
}

struct Run
{
    QString text;
    QFont font;
    QColor colour;
};

// Runs side by side from the box's left; the one that does not fit is cut with an ellipsis.
void drawRuns(QPainter *p, const QRect &box, const QList<Run> &runs)
{
    int x = box.left();
    for (const Run &run : runs) {
        // QRect::right() is left + width - 1, hence the + 1. A box at 10 that is 100 wide has a
        // right() of 109; with x at 40 the room is 70.
        const int room = box.right() + 1 - x;
        if (room <= 0)
            return;
        const QFontMetrics metrics(run.font);
        const QString shown = metrics.elidedText(run.text, Qt::ElideRight, room);
        p->setFont(run.font);
        p->setPen(run.colour);
        p->drawText(QRect(x, box.top(), room, box.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        // A run that was cut has used up the room, so the runs after it are left out.
        if (shown != run.text)
            return;
        x += metrics.horizontalAdvance(shown);
    }
}

// The friends line in `box` (24 high); nothing without friends.
void drawFriends(QPainter *p, const QRect &box, const Social &social, const TarvolinPalette &palette,
                 const L10n &l10n, PictureCache &pictures)
{
    if (social.count == 0)
        return;
    // A face of 20 with a rim of 2 all round makes 24. At steps of 18 neighbours overlap by 6, and
    // the rim in the card's own colour keeps them apart.
    const int ring = kFace + 2 * kFaceRing;
    // The first of the list lies on top: drawn last.
    for (qsizetype i = social.faces.size() - 1; i >= 0; --i) {
        const QPointF at(box.left() + i * kFaceStep, box.top() + (box.height() - ring) / 2.0);
        p->setPen(Qt::NoPen);
        p->setBrush(palette.surfaceRaised);
        p->drawEllipse(QRectF(at, QSizeF(ring, ring)));
        Avatar::paint(p, at + QPointF(kFaceRing, kFaceRing),
                      AvatarLook{.name = social.faces[i].name, .picture = social.faces[i].picture, .size = kFace},
                      palette, pictures);
    }
    // The text starts 8 after the last rim: with three faces at 2 * 18 + 24 + 8 = 68 from the
    // left. At least one face is taken for granted, which socialOf() ensures when the count is not
    // 0.
    const int text = box.left() + int(social.faces.size() - 1) * kFaceStep + ring + 8;
    QList<Run> runs{{l10n.gameFriendsCount(int(social.count)), metaFont(600), palette.text},
                    {u' ' + l10n.playedAfterCount(), metaFont(), palette.textSecondary}};
    if (social.playing)
        runs.append({QStringLiteral(" · ") + *social.playing + u' ' + l10n.isPlayingNow(), metaFont(),
                     palette.textSecondary});
    drawRuns(p, QRect(text, box.top(), box.right() + 1 - text, box.height()), runs);
}

QRect aboutButton(const QRect &inner, int bottom, const L10n &l10n)
{
    const int width = std::max(kButtonHeight, QFontMetrics(metaFont(600)).horizontalAdvance(l10n.aboutTheGame())
                                                  + 2 * kButtonPadding);
    return QRect(inner.right() + 1 - width, bottom - kButtonHeight, width, kButtonHeight);
}

// Draws a banner, an icon and one title bar in place of the record, within the height that
// height() gives for Bones: at 440 wide 183 + 24 + 32 = 239.
void paintBones(QPainter *p, const QRect &box, const TarvolinPalette &palette)
{
    p->setPen(Qt::NoPen);
    p->setBrush(palette.border);
    const QRect banner(box.left(), box.top(), box.width(), bannerHeight(box.width()));
    p->drawRect(banner);
    const int top = banner.bottom() + 1 + kPadding;
    const int left = box.left() + kPadding;
    p->drawRoundedRect(QRect(left, top, kIcon, kIcon), 5, 5);
    const int room = box.width() - 2 * kPadding - kIcon - kGap;
    p->drawRoundedRect(QRect(left + kIcon + kGap, top + (kIcon - 12) / 2, std::min(160, room), 12), 5, 5);
}

// Needs a card with its record, as formOf() grants for Header. The banner, head and description
// flow down from the top, while the button and the friends hang from the bottom; the two meet with
// the right gap only in a box of the height that height() gave.
void paintHeader(QPainter *p, const QRect &box, const Inputs &in, bool hovered, const TarvolinPalette &palette,
                 const L10n &l10n, PictureCache &pictures)
{
    const GameCardLoads::Card &card = *in.card;
    const GameCore &game = *card.game;
    int y = box.top();
    const QString banner = bannerOf(card);
    if (!banner.isEmpty()) {
        const QRect picture(box.left(), y, box.width(), bannerHeight(box.width()));
        drawPicture(p, picture, banner, 0, palette, pictures);
        y = picture.bottom() + 1;
    }
    const QRect inner(box.left() + kPadding, y + kPadding, box.width() - 2 * kPadding,
                      box.bottom() + 1 - kPadding - (y + kPadding));
    const QString name = nameOf(game, in.locale);
    const QString genres = genresOf(game, in.terms, in.locale, 3);
    // The head is as high as the larger of the icon and the text block, and the smaller one is
    // centred in it. With a title of 20 and genres of 18 it is 38, and the icon sits 3 down.
    const int head = std::max(kIcon, titleHeight() + (genres.isEmpty() ? 0 : metaLine()));
    GameIcon::paint(p, QRectF(inner.left(), inner.top() + (head - kIcon) / 2.0, kIcon, kIcon), game.iconUrl, name,
                    palette, pictures);
    const int textLeft = inner.left() + kIcon + kGap;
    const int textWidth = inner.right() + 1 - textLeft;
    int textTop = inner.top() + (head - titleHeight() - (genres.isEmpty() ? 0 : metaLine())) / 2;
    p->setFont(titleFont());
    p->setPen(palette.text);
    p->drawText(QRect(textLeft, textTop, textWidth, titleHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont()).elidedText(name, Qt::ElideRight, textWidth));
    if (!genres.isEmpty()) {
        textTop += titleHeight();
        p->setFont(metaFont());
        p->setPen(palette.textMuted);
        p->drawText(QRect(textLeft, textTop, textWidth, metaLine()), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(metaFont()).elidedText(genres, Qt::ElideRight, textWidth));
    }
    y = inner.top() + head + kLineGap;
    const QStringList lines = descriptionLines(card, in.locale, inner.width());
    p->setFont(metaFont());
    p->setPen(palette.textSecondary);
    for (const QString &line : lines) {
        p->drawText(QRect(inner.left(), y, inner.width(), metaLine()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metaLine();
    }
    const QRect button = aboutButton(inner, inner.bottom() + 1, l10n);
    drawFriends(p, QRect(inner.left(), button.top() + (kButtonHeight - 24) / 2, button.left() - kGap - inner.left(), 24),
                in.social, palette, l10n, pictures);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (hovered)
        p->fillPath(outline, palette.hover);
    p->strokePath(outline, QPen(palette.borderStrong, 1));
    p->setFont(metaFont(600));
    p->setPen(palette.text);
    p->drawText(button, Qt::AlignCenter, l10n.aboutTheGame());
}

// Dereferences the record and the storefront, so it may run only for a card that formOf() found
// fit for Showcase. The poster takes the left 120 over the full height; the texts and screenshots
// flow down beside it and the bottom row hangs from the lower edge.
void paintShowcase(QPainter *p, const QRect &box, const Inputs &in, const TarvolinPalette &palette,
                   const L10n &l10n, PictureCache &pictures)
{
    const GameCardLoads::Card &card = *in.card;
    const StoreView &store = *card.store;
    drawPicture(p, QRect(box.left(), box.top(), kPoster, box.height()), store.posterUrl.value_or(QString()), 0,
                palette, pictures);
    const QRect inner(box.left() + kPoster + kPadding, box.top() + kPadding, stripWidth(box.width()),
                      box.height() - 2 * kPadding);
    int y = inner.top();
    p->setFont(titleFont());
    p->setPen(palette.text);
    p->drawText(QRect(inner.left(), y, inner.width(), titleHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont()).elidedText(nameOf(*card.game, in.locale), Qt::ElideRight, inner.width()));
    y += titleHeight() + kShowcaseGap;
    const QString facts = factsOf(card, in.terms, in.locale);
    p->setFont(metaFont());
    if (!facts.isEmpty()) {
        p->setPen(palette.textMuted);
        p->drawText(QRect(inner.left(), y, inner.width(), metaLine()), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(metaFont()).elidedText(facts, Qt::ElideRight, inner.width()));
        y += metaLine() + kShowcaseGap;
    }
    const QStringList lines = descriptionLines(card, in.locale, inner.width());
    p->setPen(palette.textSecondary);
    for (const QString &line : lines) {
        p->drawText(QRect(inner.left(), y, inner.width(), metaLine()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metaLine();
    }
    if (!lines.isEmpty())
        y += kShowcaseGap;
    if (!store.screenshots.isEmpty()) {
        // One more gap above the strip, on top of the one after the texts; height() counts it as
        // half of its 2 * kStripGap.
        y += kStripGap;
        const int slot = (inner.width() - 2 * kStripGap) / 3;
        for (int i = 0; i < 3 && i < store.screenshots.size(); ++i)
            drawPicture(p, QRect(inner.left() + i * (slot + kStripGap), y, slot, slotHeight(inner.width())),
                        store.screenshots[i], 4, palette, pictures);
    }
    const int bottom = inner.bottom() + 1;
    const QFont label = metaFont(600);
    const int labelWidth = QFontMetrics(label).horizontalAdvance(l10n.aboutTheGame());
    const QRect chevron(inner.right() + 1 - kChevron, bottom - 24 + (24 - kChevron) / 2, kChevron, kChevron);
    const QRect about(chevron.left() - 2 - labelWidth, bottom - 24, labelWidth, 24);
    p->setFont(label);
    p->setPen(palette.accentText);
    p->drawText(about, Qt::AlignLeft | Qt::AlignVCenter, l10n.aboutTheGame());
    chat_paint::drawIcon(p, QStringLiteral("chevron-right"), chevron, palette.accentText);
    drawFriends(p, QRect(inner.left(), bottom - 24, about.left() - kGap - inner.left(), 24), in.social, palette,
                l10n, pictures);
}

}  // namespace

// The failure is tested before the missing record, since a failed card may have none and would
// otherwise show bones for good. Without a poster a wide card is a Header, and it turns into a
// Showcase when a storefront with one arrives, so form and height must be asked for again after
// changed().
Form formOf(const GameCardLoads::Card *card, int offered)
{
    if (!card || card->failed)
        return Form::Hidden;
    if (!card->game)
        return Form::Bones;
    if (card->game->titles.isEmpty())
        return Form::Hidden;
    // The width offered is compared, not the card's own: capped at 440, that would never reach
    // 480.
    if (offered >= showcaseFrom && card->store && card->store->posterUrl)
        return Form::Showcase;
    return Form::Header;
}

// Starts from the friends who played and goes through the relationships for friends whose presence
// names this game. One missing from the list is put at its front and so counts as well: {a, b}
// with c playing gives {c, a, b}, a count of 3. The name in `playing` is that of the first such
// friend met.
Social socialOf(const People &people, const QString &gameId, const QStringList &friends)
{
    QStringList ids = friends;
    std::optional<QString> playing;
    for (const auto &[id, relationship] : people.relationships()) {
        if (relationship.kind != RelationshipKind::Friend)
            continue;
        const std::optional<Presence> presence = people.presence(id);
        if (!presence || presence->extras().gameId != gameId)
            continue;
        if (!ids.contains(id))
            ids.prepend(id);
        if (!playing)
            playing = people.nameOf(id);
    }
    Social social{.count = ids.size(), .playing = playing};
    // QList::first(n) needs n to be within the size, hence the minimum for lists of fewer than
    // three.
    for (const QString &id : ids.first(std::min<qsizetype>(3, ids.size()))) {
        const std::optional<Member> person = people.person(id);
        social.faces.append({people.nameOf(id), person ? person->avatarUrl.value_or(QString()) : QString()});
    }
    return social;
}

// A code without a label in the locale is passed over and does not use up the limit: with a limit
// of 2 and codes a, b, c, of which b has no label, the labels of a and c are joined.
QString genresOf(const GameCore &game, const GameTerms *terms, const QString &locale, int limit)
{
    if (!terms)
        return {};
    QStringList labels;
    for (const QString &code : game.genres) {
        if (labels.size() == limit)
            break;
        const std::optional<QString> label = terms->label(u"genre", code, locale);
        if (label && !label->isEmpty())
            labels.append(*label);
    }
    return labels.join(QStringLiteral(" · "));
}

QString lineOf(const GameCardLoads::Card &card, const QString &locale)
{
    const QString own = card.game ? card.game->description(locale.isEmpty() ? QStringLiteral("en") : locale) : QString();
    if (!own.isEmpty())
        return own;
    return card.store ? card.store->description.value_or(QString()) : QString();
}

// The answer can change while the card loads: the cover serves until a storefront with screenshots
// arrives, and a card with no cover may gain a banner, and with it height, at that point.
QString bannerOf(const GameCardLoads::Card &card)
{
    if (card.store && !card.store->screenshots.isEmpty())
        return card.store->screenshots.first();
    return card.game ? card.game->coverUrl.value_or(QString()) : QString();
}

// Mirrors the painters term by term. A Header at 440 with a banner, a head of 40 and two lines of
// 18 comes to 183 + 12 + 40 + 8 + 36 + 8 + 32 + 12 = 331. Header and Showcase read the card, so
// `in.card` must be set for them.
int height(Form form, const Inputs &in, int width)
{
    switch (form) {
    case Form::Hidden:
        return 0;
    case Form::Bones:
        return bannerHeight(width) + 2 * kPadding + kIcon;
    case Form::Header: {
        const GameCardLoads::Card &card = *in.card;
        const int banner = bannerOf(card).isEmpty() ? 0 : bannerHeight(width);
        const bool genres = !genresOf(*card.game, in.terms, in.locale, 3).isEmpty();
        const int head = std::max(kIcon, titleHeight() + (genres ? metaLine() : 0));
        const qsizetype lines = descriptionLines(card, in.locale, width - 2 * kPadding).size();
        return banner + kPadding + head + kLineGap + int(lines) * metaLine() + (lines ? kLineGap : 0) + kButtonHeight
               + kPadding;
    }
    case Form::Showcase: {
        const GameCardLoads::Card &card = *in.card;
        const int column = stripWidth(width);
        int content = titleHeight() + kShowcaseGap;
        if (!factsOf(card, in.terms, in.locale).isEmpty())
            content += metaLine() + kShowcaseGap;
        const qsizetype lines = descriptionLines(card, in.locale, column).size();
        content += int(lines) * metaLine() + (lines ? kShowcaseGap : 0);
        if (!card.store->screenshots.isEmpty())
            content += 2 * kStripGap + slotHeight(column) + kShowcaseGap;
        content += 24;
        // A card with little text is raised to 180; the minimum wins up to a content of 156.
        return std::max(kShowcaseMin, content + 2 * kPadding);
    }
    }
    return 0;
}

void paint(QPainter *p, const QRect &box, Form form, const Inputs &in, bool hovered, const TarvolinPalette &palette,
           const L10n &l10n, PictureCache &pictures)
{
    if (form == Form::Hidden)
        return;
    QPainterPath frame;
    // The inset of half a pixel puts the line of 1 on the middle of the outer pixels rather than
    // across their edges.
    frame.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p->fillPath(frame, palette.surfaceRaised);
    p->save();
    // The clip rounds the corners of pictures and bones that are drawn square to the box's edge.
    p->setClipPath(frame);
    switch (form) {
    case Form::Hidden:
        break;
    case Form::Bones:
        paintBones(p, box, palette);
        break;
    case Form::Header:
        paintHeader(p, box, in, hovered, palette, l10n, pictures);
        break;
    case Form::Showcase:
        paintShowcase(p, box, in, palette, l10n, pictures);
        break;
    }
    p->restore();
    // Drawn after restore(), so that the clip does not eat into the line and the pictures do not
    // cover it.
    p->strokePath(frame, QPen(palette.border, 1));
}

}  // namespace game_card_view

} // namespace tarvolin
