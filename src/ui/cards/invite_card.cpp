/*
 * Draws one play invite as a card, from a snapshot of facts such as Facts::of() gathers. layOut()
 * must come first: it wraps the headline and fixes the rectangles for a width, and paint() and
 * actionAt() then only read them, so what is drawn and what is hit agree. Texts, icon, colour and
 * buttons are derived from the invite's state when they are asked for. The rectangles are in the
 * card's own coordinates, counted from its upper left corner; paint() alone is told where that
 * corner lies.
 */
#include "ui/cards/invite_card.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/games/game_data.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/chat_paint.h"
#include "ui/cards/game_card_view.h"
#include "ui/games/game_texts.h"
#include "ui/text/time_text.h"
#include "ui/common/avatar.h"
#include "ui/common/picture_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

namespace {

constexpr int kPadding = 12;
constexpr int kBar = 3;
constexpr int kRadius = 10;
constexpr int kAvatar = 40;
constexpr int kGameTile = 44;
constexpr int kGap = 8;
constexpr int kIcon = 14;
constexpr int kButtonHeight = 32;
constexpr int kBusyLine = 40;
constexpr int kRing = 18;

using chat_paint::drawIcon;
using chat_paint::fontOf;

QFont metaFont()
{
    return TarvolinTheme::font({13, 1.385, 400});
}

int wrappedHeight(const QString &text, const QFont &font, int width)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text).height();
}

}  // namespace

// Gathers what the card needs in one go, so that it can be drawn without asking the stores again.
// The other side is the one of the two who is not me: for an invite from me to B that is B, and
// for one from B to me it is B too, with `mine` false.
InviteCard::Facts InviteCard::Facts::of(Workspace &store, const PlayInvite &invite, const L10n &l10n)
{
    Facts facts{.invite = invite};
    const QString me = store.account().me().id;
    facts.mine = invite.fromId == me;
    facts.otherId = facts.mine ? invite.toId : invite.fromId;
    facts.fromName = store.people().nameOf(invite.fromId);
    facts.otherName = store.people().nameOf(facts.otherId);
    // The card never asks the catalog itself: a game it does not hold yet has no title.
    if (const GameCard *card = store.catalog().known(invite.gameId)) {
        facts.game = card->name(localeOf(l10n));
        facts.gameIcon = card->iconUrl;
    }
    const Relationship *relationship = store.people().relationships().find(facts.otherId);
    facts.blocked = relationship && relationship->kind == RelationshipKind::Blocked;
    facts.friends = relationship && relationship->kind == RelationshipKind::Friend;
    return facts;
}

// A fact that is drawn or measured has to be listed here, or a change in it would pass for no
// change.
bool InviteCard::Facts::sameAs(const Facts &other) const
{
    const PlayInvite &a = invite;
    const PlayInvite &b = other.invite;
    return a.id == b.id && a.state == b.state && a.busy == b.busy && a.failed == b.failed && a.text == b.text
           && a.reason == b.reason && a.afterId == b.afterId && a.at == b.at && a.friends == b.friends
           && mine == other.mine && fromName == other.fromName && otherName == other.otherName && game == other.game
           && gameIcon == other.gameIcon && blocked == other.blocked && friends == other.friends;
}

InviteCard::InviteCard(Facts facts, const L10n &l10n) : m_facts(std::move(facts)), m_l10n(l10n) {}

InviteCard::~InviteCard() = default;

// The states in which the meeting is still open. They decide more than the buttons: paint() fills
// the card and colours its bar for them, layOut() shows the reason, and status() lets a block
// replace the text only outside them.
bool InviteCard::isLive(InviteState state)
{
    return state == InviteState::Sent || state == InviteState::Accepted || state == InviteState::Playing;
}

// The title has to stay at the very end: paint() finds where it begins by counting back its
// length.
QString InviteCard::headline() const
{
    const QString lead = m_facts.mine
                             ? m_l10n.youInvite() + m_facts.otherName
                                   + m_l10n.toPlay()
                             : m_facts.fromName + m_l10n.invitesYouToPlay();
    return lead + m_facts.game;
}

// The order is the rule: a failed answer comes first, then a block, which speaks only for an
// invite that is over, and then the state. A declined invite with a blocked person tells of the
// block, an accepted one still tells that it was accepted. Sent leaves the switch for the last
// line, which depends on who invited.
QString InviteCard::status() const
{
    const PlayInvite &invite = m_facts.invite;
    const QString &name = m_facts.otherName;
    const L10n &l = m_l10n;
    if (invite.failed)
        return l.yourAnswerDidNotGet();
    if (!isLive(invite.state) && m_facts.blocked)
        return l.youBlocked() + name
               + l.theMeetingIsClosedIts();
    switch (invite.state) {
    case InviteState::Finished:
        return invite.friends ? l.meetingEndedYoureFriendsThe()
                              : l.meetingEndedItsMessagesAre();
    case InviteState::Expired:
        return l.theInviteExpired();
    case InviteState::Cancelled:
        return m_facts.mine ? l.youCancelledTheInvite()
                            : name + l.inviteCancelled();
    case InviteState::Playing:
        return l.playingTogetherConfirmed();
    case InviteState::Declined:
        return m_facts.mine ? name + l.inviteDeclined()
                            : l.youDeclinedTheInvite();
    case InviteState::Accepted:
        return l.acceptedNothingConnectsByItself();
    case InviteState::Sent:
        break;
    }
    return m_facts.mine ? l.waitingFor() + name
                        : l.beforeYouAnswerAcceptingMakes();
}

// Tests the cases in the same order as status(), so that icon and text tell the same thing; a
// change to one order belongs in both, and in statusColour().
QString InviteCard::statusIcon() const
{
    const PlayInvite &invite = m_facts.invite;
    if (invite.failed)
        return QStringLiteral("warning");
    if (!isLive(invite.state) && m_facts.blocked)
        return QStringLiteral("block");
    switch (invite.state) {
    case InviteState::Finished:
    case InviteState::Accepted:
        return QStringLiteral("check");
    case InviteState::Expired:
        return QStringLiteral("timer");
    case InviteState::Cancelled:
    case InviteState::Declined:
        return QStringLiteral("close");
    case InviteState::Playing:
        return QStringLiteral("gamepad");
    case InviteState::Sent:
        break;
    }
    return m_facts.mine ? QStringLiteral("clock") : QStringLiteral("info");
}

QColor InviteCard::statusColour(const TarvolinPalette &palette) const
{
    const PlayInvite &invite = m_facts.invite;
    if (invite.failed)
        return palette.warning;
    if (!isLive(invite.state) && m_facts.blocked)
        return palette.textSecondary;
    if (invite.state == InviteState::Playing || invite.state == InviteState::Accepted)
        return palette.successText;
    return palette.textSecondary;
}

// None while the invite is busy, where layOut() keeps a line for the ring in their place, and none
// in the closed states. A failed answer does not take them away, so it can be given again.
QList<InviteCard::Action> InviteCard::actions() const
{
    const PlayInvite &invite = m_facts.invite;
    if (invite.busy)
        return {};
    switch (invite.state) {
    case InviteState::Sent:
        return m_facts.mine ? QList<Action>{Action::Cancel} : QList<Action>{Action::Accept, Action::Decline, Action::More};
    case InviteState::Accepted:
    case InviteState::Playing:
        return {Action::End, Action::More};
    default:
        return {};
    }
}

QString InviteCard::label(Action action) const
{
    switch (action) {
    case Action::Profile:
        return m_l10n.theirProfile();
    case Action::Accept:
        return m_l10n.accept();
    case Action::Decline:
        return m_l10n.declineInvite();
    case Action::More:
        return m_l10n.moreActions();
    case Action::Cancel:
        return m_l10n.cancelInvite();
    case Action::End:
        return m_l10n.endMeeting();
    }
    return {};
}

// Places the rows from top to bottom and returns the card's height. From the first row below the
// head, `at` is the top of the next free row, and QRect::bottom() lies one above the edge, hence
// the many + 1. A call with the width of last time returns the stored height without reading the
// facts again.
int InviteCard::layOut(int width)
{
    if (width == m_width)
        return m_height;
    m_width = width;
    const int cardWidth = std::min(maxWidth, width);
    const int left = kBar + kPadding;
    const int inner = std::max(40, cardWidth - left - kPadding);
    m_avatar = QRect(left, kPadding, kAvatar, kAvatar);
    m_gameTile = QRect(cardWidth - kPadding - kGameTile, kPadding, kGameTile, kGameTile);
    const int headX = m_avatar.right() + 1 + 12;
    const int headWidth = std::max(40, m_gameTile.left() - 12 - headX);

    m_headline = std::make_unique<QTextLayout>(headline(), fontOf(16, 700));
    m_headline->beginLayout();
    qreal y = 0;
    const qreal step = QFontMetrics(fontOf(16, 700)).lineSpacing();
    // Each line is set one line spacing below the last, and after the loop y is the height of them
    // all: two lines at a spacing of 20 end at 40, where the time line follows.
    for (QTextLine line = m_headline->createLine(); line.isValid(); line = m_headline->createLine()) {
        line.setLineWidth(headWidth);
        line.setPosition(QPointF(0, y));
        y += step;
    }
    m_headline->endLayout();
    m_headline->setPosition(QPointF(headX, kPadding));
    const int metaHeight = QFontMetrics(metaFont()).height();
    m_meta = QRect(headX, kPadding + int(std::ceil(y)), headWidth, metaHeight);
    // The rows below clear the lowest of the three. With a low headline that is the game tile,
    // which ends at 12 + 44 = 56, so the next row starts at 64.
    int at = std::max(m_avatar.bottom(), std::max(m_gameTile.bottom(), m_meta.bottom())) + 1 + kGap;

    const PlayInvite &invite = m_facts.invite;
    // A null rectangle tells paint() to leave the row out; it is reset here since the card may be
    // laid out again at another width.
    m_text = QRect();
    if (!invite.text.isEmpty()) {
        m_text = QRect(left, at, inner, wrappedHeight(invite.text, fontOf(14), inner));
        at = m_text.bottom() + 1 + kGap;
    }
    m_reason = QRect();
    if (isLive(invite.state) && invite.reason) {
        m_reason = QRect(left, at, inner, metaHeight);
        at = m_reason.bottom() + 1 + kGap;
    }
    m_status = QRect(left, at, inner, wrappedHeight(status(), metaFont(), inner - kIcon - 6));
    at = m_status.bottom() + 1;

    m_buttons.clear();
    if (invite.busy) {
        at += kGap + kBusyLine;
    } else if (const QList<Action> offered = actions(); !offered.isEmpty()) {
        at += kGap;
        int x = left;
        const QFontMetrics button(fontOf(14, 600));
        for (const Action action : offered) {
            const int w = action == Action::More ? kButtonHeight : button.horizontalAdvance(label(action)) + 24;
            // A button that would pass the right edge starts a new line, unless it is the first
            // there. With x from 15 and an inner width of 200, buttons of 120 and 100 do not fit
            // side by side: 15 + 120 + 8 + 100 = 243 is more than 215, so the second goes 40
            // lower.
            if (x > left && x + w > left + inner) {
                x = left;
                at += kButtonHeight + kGap;
            }
            m_buttons.append({action, QRect(x, at, w, kButtonHeight)});
            x += w + kGap;
        }
        at += kButtonHeight;
    }
    m_height = at + kPadding;
    return m_height;
}

// The point is relative to the card, so the caller has to take off the origin it gives to paint().
// The avatar answers with Profile, which actions() does not list; empty space gives nothing.
std::optional<InviteCard::Action> InviteCard::actionAt(QPoint point) const
{
    if (m_avatar.contains(point))
        return Action::Profile;
    for (const Button &button : m_buttons) {
        if (button.rect.contains(point))
            return button.action;
    }
    return std::nullopt;
}

void InviteCard::paint(QPainter *p, QPoint origin, std::optional<Action> hovered, const TarvolinPalette &palette,
                       PictureCache &pictures) const
{
    if (!m_headline)
        return;
    p->save();
    p->translate(origin);
    p->setRenderHint(QPainter::Antialiasing);
    const PlayInvite &invite = m_facts.invite;
    const bool live = isLive(invite.state);
    const QRectF card(0, 0, std::min(maxWidth, m_width), m_height);
    QPainterPath frame;
    frame.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    if (live)
        p->fillPath(frame, palette.surfaceRaised);
    p->strokePath(frame, QPen(palette.border, 1));
    // The clip lets the bar follow the rounded corners on the left; the inner save() and restore()
    // drop it again but keep the translation.
    p->save();
    p->setClipPath(frame);
    p->fillRect(QRectF(0, 0, kBar, card.height()), live ? palette.accent : palette.border);
    p->restore();

    Avatar::paint(p, m_avatar.topLeft(), AvatarLook{.name = m_facts.fromName, .size = qreal(kAvatar)}, palette,
                  pictures);
    Avatar::paint(p, m_gameTile.topLeft(),
                  AvatarLook{.name = m_facts.game.isEmpty() ? QStringLiteral("?") : m_facts.game,
                             .picture = m_facts.gameIcon.value_or(QString()), .size = qreal(kGameTile),
                             .roundedSquare = true},
                  palette, pictures);

    // The lead-in in the text colour, the game's title in the accent's.
    QTextCharFormat lead;
    lead.setForeground(palette.text);
    QTextCharFormat game;
    game.setForeground(palette.accentText);
    // A headline of 30 characters with a title of 6 changes colour at 24. Without a title the
    // second range is empty and the whole line keeps the text colour.
    const int gameAt = int(headline().size() - m_facts.game.size());
    const QList<QTextLayout::FormatRange> formats{{0, gameAt, lead}, {gameAt, int(m_facts.game.size()), game}};
    p->setPen(palette.text);
    m_headline->draw(p, QPointF(0, 0), QVector<QTextLayout::FormatRange>(formats.begin(), formats.end()));

    p->setFont(metaFont());
    p->setPen(palette.textMuted);
    p->drawText(m_meta, Qt::AlignLeft | Qt::AlignVCenter,
                m_l10n.invite() + timeBySkeleton(m_l10n, invite.at, "Hm"));
    if (!m_text.isNull()) {
        p->setFont(fontOf(14));
        p->setPen(palette.text);
        p->drawText(m_text, Qt::AlignLeft | Qt::TextWordWrap, invite.text);
    }
    if (!m_reason.isNull()) {
        drawIcon(p, QStringLiteral("clock"), QRect(m_reason.left(), m_reason.center().y() - kIcon / 2, kIcon, kIcon),
                 palette.accentText);
        p->setFont(metaFont());
        p->setPen(palette.text);
        const QString reason = *invite.reason == u"shared_game" ? m_l10n.gameInCommon()
                                                                 : *invite.reason;
        p->drawText(m_reason.adjusted(kIcon + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, reason);
    }
    const QColor colour = statusColour(palette);
    drawIcon(p, statusIcon(), QRect(m_status.left(), m_status.top() + 2, kIcon, kIcon), colour);
    p->setFont(metaFont());
    p->setPen(palette.textSecondary);
    p->drawText(m_status.adjusted(kIcon + 6, 0, 0, 0), Qt::AlignLeft | Qt::TextWordWrap, status());

    if (invite.busy) {
        // Stands in the 40 that layOut() kept for it: below the gap of 8, then (40 - 18) / 2 = 11
        // down to centre it.
        const QRectF ring(m_status.left() + 1, m_status.bottom() + 1 + kGap + (kBusyLine - kRing) / 2.0, kRing, kRing);
        p->setPen(QPen(palette.accent, 2));
        p->setBrush(Qt::NoBrush);
        // Qt counts these angles in sixteenths of a degree, from three o'clock and
        // counterclockwise. The arc begins at the top and runs 270 degrees clockwise, leaving the
        // upper left quarter open.
        p->drawArc(ring.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
    }
    for (const Button &button : m_buttons) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const bool over = hovered == button.action;
        if (button.action == Action::Accept) {
            p->fillPath(shape, over ? palette.accentStrong : palette.accent);
            p->setPen(palette.onAccent);
        } else if (button.action == Action::Cancel) {
            if (over)
                p->fillPath(shape, palette.hover);
            p->setPen(palette.text);
        } else {
            if (over)
                p->fillPath(shape, palette.hover);
            p->strokePath(shape, QPen(palette.borderStrong, 1));
            p->setPen(palette.text);
        }
        if (button.action == Action::More) {
            drawIcon(p, QStringLiteral("more"), QRect(button.rect.center() - QPoint(8, 8), QSize(16, 16)), palette.text);
            continue;
        }
        p->setFont(fontOf(14, 600));
        p->drawText(button.rect, Qt::AlignCenter, label(button.action));
    }
    p->restore();
}

} // namespace tarvolin
