/*
 * Builds the header of a voice room: a title row with name, count, phase and game search, and a
 * list of action buttons, both handed to a PanelHeader. The static functions work out labels and
 * looks from the store and the voice without making widgets, and the constructor and button
 * helpers turn them into children. The header's own labels and badges show the state at the time
 * it was built. The width it is given decides whether the search appears as a status line in the
 * title or as a dot and a longer label on the games button.
 */
#include "ui/voice/room_header.h"

#include "ui/voice/voice_metrics.h"

#include "design_system/palette.h"
#include "l10n/l10n.h"
#include "state/store/calls.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/count_badge.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/panel_header.h"
#include "ui/common/themed_icon.h"
#include "ui/common/divider.h"
#include "ui/game_pick/room_panel.h"
#include "ui/game_search/room_games.h"
#include "state/store/account.h"
#include "state/teams/game_search.h"
#include "state/teams/teams.h"
#include "state/store/place.h"
#include "voice/voice.h"

#include "design_system/theme.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace tarvolin {

namespace {

using namespace voice_metrics;

// A dot in a colour over a header action, ringed in the background colour; lets the pointer through.
class ToneDot : public QWidget
{
public:
    ToneDot(QColor TarvolinPalette::*colour, QWidget *parent) : QWidget(parent), m_colour(colour)
    {
        // Without this the dot would swallow clicks meant for the button beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The ring is added on both sides: a dot of 8 with a ring of 2 takes 12.
        setFixedSize(unreadDot + 2 * badgeRing, unreadDot + 2 * badgeRing);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        painter.setPen(Qt::NoPen);
        // The full circle goes first in the background colour; the smaller one over it leaves the
        // ring visible.
        painter.setBrush(palette.background);
        painter.drawEllipse(rect());
        painter.setBrush(palette.*m_colour);
        painter.drawEllipse(rect().adjusted(badgeRing, badgeRing, -badgeRing, -badgeRing));
    }

private:
    QColor TarvolinPalette::*m_colour;
};

// A count of mentions takes precedence over the unread dot. With the chat shown the look has
// neither, so the button stays bare.
QWidget *chatButton(const Workspace &store, const Channel &channel, const RoomToggles &toggles, QWidget *parent)
{
    const RoomHeader::ChatLook look = RoomHeader::chatLookOf(store, channel, toggles.chatShown);
    auto *button = new IconAction(QStringLiteral("chat"), look.label, toggles.toggleChat, {}, toggles.chatShown, parent);
    button->setChecked(toggles.chatShown);
    if (look.mentions > 0) {
        auto *badge = new CountBadge(look.mentions, look.label, button);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        // No layout manages the badge, so it must take its size here, before its width is used to
        // align it to the right.
        badge->adjustSize();
        // The button has not been laid out yet, so its hint stands in for its width.
        badge->move(button->sizeHint().width() - badge->width(), badgeTop);
    } else if (look.dot) {
        auto *dot = new ToneDot(&TarvolinPalette::text, button);
        dot->move(button->sizeHint().width() - dot->width() - dotInset, dotInset);
    }
    return button;
}

constexpr int kStatusMax = 240;
constexpr int kGamesDot = 9;

// How much larger the body font is than its design size: 21 pixels against a token of 14 gives
// 1.5. A font sized in points reports a pixel size of -1, and the scale is then 1.
double textScale()
{
    const QFont font = TarvolinTheme::font(tokens::bodyMedium);
    return font.pixelSize() > 0 ? font.pixelSize() / double(tokens::bodyMedium.size) : 1.0;
}

// Shared by the games button and the search status line; each passes itself as `button`.
void openGames(Workspace &store, Voice &voice, const Channel &channel, const RoomHeaderGames &games,
               QWidget *button)
{
    RoomGamesContext context{store, &voice, games.hooks};
    // Tracked pointers turn null when the widget is destroyed, so the call gets null rather than a
    // dangling address.
    QPointer<QWidget> room(games.room);
    QPointer<QWidget> held(button);
    store.tasks().start([&] { return openRoomGames(held.data(), room.data(), channel, context); },
                        QStringLiteral("voice room: games"));
}

QWidget *gamesButton(Workspace &store, Voice &voice, const Channel &channel, const RoomHeaderGames &games,
                     bool narrow)
{
    const QString label = RoomHeader::gamesLabel(store, voice, channel, narrow);
    // The action is passed to the button's constructor, before there is a pointer to capture. It
    // shares this holder instead, which is filled right after; the QPointer inside does not keep
    // the button alive.
    auto held = std::make_shared<QPointer<QWidget>>();
    auto *button = new IconAction(QStringLiteral("gamepad"), label, [&store, &voice, channel, games, held] {
        if (*held)
            openGames(store, voice, channel, games, held->data());
    }, {}, gamePickOpen().holds(channel.id));
    *held = button;
    button->setObjectName(QStringLiteral("room-games"));
    const GameSearch *search = store.teams().roomSearch(channel.id);
    if (!search)
        return button;
    const QString me = store.account().me().id;
    // The number is for the search's leader alone, and just while someone has applied. In other
    // cases a narrow header falls back to the dot.
    if (search->leads(me) && !search->applicants.isEmpty()) {
        const int n = int(search->applicants.size());
        auto *badge = new CountBadge(n, L10n::of().teamRequests(QString::number(n)), button);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->adjustSize();
        badge->move(button->sizeHint().width() - badge->width(), badgeTop);
    } else if (narrow) {
        // A narrow header has no status line, so the line's colour goes to the dot here and its
        // text to the label in gamesLabel().
        const SearchLine line = searchLine(L10n::of(), *search, me, store.teams().present(channel.id),
                                           channel.voiceLimit);
        if (!line.text.isEmpty()) {
            auto *dot = new ToneDot(line.colour ? line.colour : &TarvolinPalette::text, button);
            // Places the visible dot, not its ring, kGamesDot from the top and right edges. With a
            // button of 40, a ring of 2 and a widget of 12, x is 40 - 12 - 9 + 2 = 21; the dot
            // itself spans 23 to 31, leaving 9.
            dot->move(button->sizeHint().width() - dot->width() - kGamesDot + badgeRing, kGamesDot - badgeRing);
        }
    }
    return button;
}

} // namespace

QString RoomHeader::gamesLabel(const Workspace &store, const Voice &voice, const Channel &channel, bool narrow)
{
    const L10n &l10n = L10n::of();
    const GameSearch *search = store.teams().roomSearch(channel.id);
    const RoomOffers offers = roomGames(store, &voice, channel.id);
    // With a search or a session in the room the button is simply named for the games; otherwise
    // it invites to choose one.
    QString label = !offers.sessions && !search ? l10n.whatToPlay() : l10n.games();
    if (search && narrow) {
        const SearchLine line = searchLine(l10n, *search, store.account().me().id, store.teams().present(channel.id),
                                           channel.voiceLimit);
        if (!line.text.isEmpty())
            label += QStringLiteral(": ") + line.text;
    }
    return label;
}

RoomHeading RoomHeader::headingOf(const Workspace &store, const Voice &voice, const Channel &channel)
{
    const L10n &l10n = L10n::of();
    RoomHeading heading;
    const QString people = QString::number(store.calls().voiceIn(channel.id).size());
    // A limit below 1 means none, and the number of people stands alone; with 3 people and a limit
    // of 8 both numbers are shown.
    heading.count = l10n.voiceCount(channel.voiceLimit >= 1
                                        ? l10n.countOfLimit(people, QString::number(channel.voiceLimit))
                                        : people);
    const VoicePhase phase = voice.phase();
    // The voice has one phase for whichever channel it is in, so other rooms get no phase. The
    // colour then stays null, which the constructor takes as the sign to leave the label out.
    if (voice.channelId() != channel.id || phase == VoicePhase::Idle)
        return heading;
    switch (phase) {
    case VoicePhase::Connected:
        heading.phase = l10n.roomConnected();
        heading.phaseColour = &TarvolinPalette::successText;
        break;
    case VoicePhase::Reconnecting:
        heading.phase = l10n.roomReconnecting();
        heading.phaseColour = &TarvolinPalette::warning;
        break;
    // Idle has already returned above; the phases left over share this text.
    default:
        heading.phase = l10n.roomConnecting();
        heading.phaseColour = &TarvolinPalette::textSecondary;
        break;
    }
    return heading;
}

RoomHeader::ChatLook RoomHeader::chatLookOf(const Workspace &store, const Channel &channel, bool chatShown)
{
    const L10n &l10n = L10n::of();
    // An open chat needs no call for attention, so mentions and unread messages are not even
    // looked up.
    if (chatShown)
        return {l10n.chat(), 0, false};
    const qint64 mentions = store.servers().mentionsShown(channel);
    // Tested before the unread state, so a room with both shows the count and not the dot.
    if (mentions >= 1)
        return {l10n.chatMentions(QString::number(mentions)), int(mentions), false};
    if (store.servers().showsUnread(channel))
        return {l10n.chatNewMessages(), 0, true};
    return {l10n.chat(), 0, false};
}

RoomHeader::RoomHeader(Workspace &store, Voice &voice, const Channel &channel, const RoomToggles &toggles,
                       const RoomHeaderGames &games, QWidget *parent)
    : QWidget(parent)
{
    const L10n &l10n = L10n::of();
    const RoomHeading heading = headingOf(store, voice, channel);
    auto *title = new QWidget;
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(headerGap);
    row->addWidget(new ThemedIcon(QStringLiteral("volume"), headerIcon, &TarvolinPalette::textSecondary, title));
    row->addWidget(new ElidedLabel(channel.name, roomTitle, &TarvolinPalette::text, title), 0);
    row->addWidget(new ElidedLabel(heading.count, roomCount, &TarvolinPalette::textSecondary, title), 0);
    if (heading.phaseColour) {
        auto *phase = new ElidedLabel(QStringLiteral("· ") + heading.phase, roomPhase, heading.phaseColour, title);
        // Leaves the separating dot out of what a screen reader says.
        phase->setAccessibleName(heading.phase);
        row->addWidget(phase, 0);
        // Raised by hand, so that assistive tools are told of the phase as the header is built.
        QAccessibleEvent told(phase, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&told);
    }
    // Without a room widget the search counts as absent, which drops both the status line and the
    // toggle below.
    GameSearch *search = games.room ? store.teams().roomSearch(channel.id) : nullptr;
    const double scale = textScale();
    const bool narrowHeader = !showsStatus(games.width, scale);
    if (search && !narrowHeader) {
        row->addWidget(new Divider(Qt::Vertical, title, 16));
        auto *status = new SearchStatus(store, *search, channel, {}, games.showName, title);
        status->setMaximumWidth(kStatusMax);
        // The channel and the games are copied, as the references passed in may be gone by the
        // time of a click. The store and the voice are held by reference and must outlive the
        // status line.
        QObject::connect(status, &QPushButton::clicked, status, [&store, &voice, channel, games, status] {
            openGames(store, voice, channel, games, status);
        });
        row->addWidget(status);
    }
    row->addStretch(1);
    QWidget *leading = nullptr;
    if (toggles.back)
        leading = new IconAction(QStringLiteral("back"), l10n.back(), toggles.back);
    QList<QWidget *> actions;
    if (search && showsToggle(games.width, scale)) {
        auto *toggle = new SearchToggle(store, *search, channel);
        // The toggle itself works out which control applies. With none it is deleted here, before
        // a layout or the list has taken it.
        if (toggle->control() != SearchControl::None)
            actions << toggle;
        else
            delete toggle;
    }
    const RoomOffers offers = roomGames(store, &voice, channel.id);
    // Needs a room to open the panel in, and something to offer: a session or a pick.
    if (games.room && (offers.sessions || offers.pick))
        actions << gamesButton(store, voice, channel, games, narrowHeader);
    // A callback that is not set means the owner does not offer that action, so its button is left
    // out. The order of the list is search toggle, games, chat, members.
    if (toggles.toggleChat)
        actions << chatButton(store, channel, toggles, nullptr);
    if (toggles.toggleMembers)
        actions << new IconAction(QStringLiteral("users"), l10n.members(), toggles.toggleMembers, {},
                                  toggles.membersShown);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PanelHeader(title, leading, actions, this));
}

} // namespace tarvolin
