/*
 * Builds the page of one voice channel: a header, a middle area and a bottom control, the last two
 * inside a dark RoomArea. Signals from the store, the calls, the engine and the preferences, as
 * well as resizes and theme changes, lead to refresh, which takes a fresh Shown and builds a key
 * for each part. Unless forced, it replaces only a part whose key differs from the last one.
 * States that the area's key leaves out reach the existing tiles through followStates, and talking
 * reaches them through followSpeaking.
 */
#include "ui/voice/voice_room.h"

#include "ui/voice/call_bar.h"
#include "ui/voice/room_stage.h"
#include "ui/voice/stream_tile.h"
#include "ui/voice/stream_view.h"
#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"
#include "ui/voice/voice_tile.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "design_system/tokens.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/place.h"
#include "state/teams/game_search.h"
#include "state/teams/teams.h"
#include "ui/game_pick/room_panel.h"
#include "ui/game_search/room_games.h"
#include "ui/teams/team_widgets.h"
#include "state/preferences/preferences.h"
#include "state/store/workspace.h"
#include "ui/common/theme_change.h"
#include "voice/voice.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace voice_metrics;

namespace {

// The room area: near black whatever the theme, the views inside it in the dark palette.
class RoomArea : public QWidget
{
public:
    explicit RoomArea(QWidget *parent) : QWidget(parent) { markRoomArea(this); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor::fromRgba(roomBack)); }
};

// "Nobody yet" over its hint, centred.
class EmptyRoom : public QWidget
{
public:
    explicit EmptyRoom(QWidget *parent) : QWidget(parent)
    {
        // The texts are painted rather than held by labels, so this name is what a screen reader
        // gets.
        setAccessibleName(L10n::of().nobodyYet() + u' ' + L10n::of().goInFirst());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const TarvolinPalette &palette = voicePaletteOf(this);
        const QFont title = TarvolinTheme::font(emptyTitle);
        const QFont hint = TarvolinTheme::font(emptyHint);
        const int titleHeight = QFontMetrics(title).height();
        const int hintHeight = QFontMetrics(hint).height();
        // Centres both lines and the gap of 8 as one block: with a height of 300 and lines of 20
        // and 16, top is (300 - 44) / 2 = 128 and the hint starts at 156.
        const int top = (height() - titleHeight - hintHeight - tileInset) / 2;
        painter.setFont(title);
        painter.setPen(palette.text);
        painter.drawText(QRect(0, top, width(), titleHeight), Qt::AlignCenter, L10n::of().nobodyYet());
        painter.setFont(hint);
        painter.setPen(palette.textMuted);
        painter.drawText(QRect(0, top + titleHeight + tileInset, width(), hintHeight), Qt::AlignCenter,
                         L10n::of().goInFirst());
    }
};

// A part may be replaced from inside a signal of one of its own buttons: it goes once that is over.
void retire(QWidget *part)
{
    if (!part)
        return;
    // Hidden at once, so the layout gives it no room beside its replacement while it awaits
    // deletion. Null is accepted, so callers need not check.
    part->hide();
    part->deleteLater();
}

QByteArray flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

// What the page shows now, derived afresh from the store and the engine.
struct VoiceRoom::Shown
{
    // Empty when the store does not find the channel; refresh then goes on with one that has only
    // the id.
    std::optional<Channel> channel;
    QList<VoiceState> participants;
    bool inRoom = false;
    bool noSeats = false;
    bool narrow = false;
    // Filled, like `focused`, only while `inRoom` is true.
    QList<VideoFeed> screens;
    std::optional<VideoFeed> focused;
};

VoiceRoom::VoiceRoom(Workspace &store, Voice &voice, QString channelId, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_store(store), m_voice(voice), m_channelId(std::move(channelId)), m_inputs(std::move(inputs)),
      m_column(new QVBoxLayout(this)), m_room(new RoomArea(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_room, 1);
    m_areaColumn = new QVBoxLayout(m_room);
    m_areaColumn->setContentsMargins(roomMargin, roomMargin, roomMargin, roomMargin);
    m_areaColumn->setSpacing(roomMargin);
    connect(&store, &Workspace::changed, this, [this] { refresh(); });
    // Voice states do not go through the root.
    connect(&store.calls(), &Calls::voiceStatesChanged, this,
            [this](const QString &, const QString &, const QStringList &channelIds) {
                if (channelIds.contains(m_channelId))
                    refresh();
            });
    connect(&voice, &VoiceEngine::phaseChanged, this, [this] { refresh(); });
    connect(&voice, &VoiceEngine::selfChanged, this, [this] { refresh(); });
    connect(&voice.prefs(), &Preferences::changed, this, [this] { refresh(); });
    connect(&voice, &VoiceEngine::speakingChanged, this, &VoiceRoom::followSpeaking);
    connect(&gamePickOpen(), &RoomPanelHolder::changed, this, [this] { refresh(); });
    // Comes last, as it inserts into the columns set up above; forced, so that all three parts are
    // built whatever their keys are.
    refresh(true);
}

bool VoiceRoom::narrow() const
{
    return window()->width() < narrowWindow;
}

bool VoiceRoom::inRoom() const
{
    // An engine that still names this channel but is Idle does not count as being in the room.
    return m_voice.channelId() == m_channelId && m_voice.phase() != VoicePhase::Idle;
}

bool VoiceRoom::noSeats() const
{
    const std::optional<Channel> channel = m_store.channelById(m_channelId);
    // A limit below 1 means no limit. With a limit of 5 and 5 people there the answer is true, but
    // never for a user who is in the room.
    return !inRoom() && channel && channel->voiceLimit >= 1
           && m_store.calls().voiceIn(m_channelId).size() >= channel->voiceLimit;
}

VoiceRoom::Shown VoiceRoom::shown() const
{
    Shown now;
    now.channel = m_store.channelById(m_channelId);
    now.participants = m_store.calls().voiceIn(m_channelId);
    now.inRoom = inRoom();
    now.noSeats = noSeats();
    now.narrow = narrow();
    if (now.inRoom) {
        for (const VideoFeed &feed : m_voice.feeds()) {
            if (!feed.isScreen)
                continue;
            now.screens << feed;
            // The first match wins. When no screen feed has the watched key, `focused` stays empty
            // and makeArea shows the stage instead.
            if (!now.focused && m_voice.watched() == feed.key())
                now.focused = feed;
        }
    }
    return now;
}

RoomHeaderGames VoiceRoom::headerGames(const Channel &channel)
{
    const std::optional<Channel> &team = m_store.place().teamRoom();
    return {.hooks = m_inputs.games, .room = this, .showName = !(team && team->id == channel.id), .width = width()};
}

// What the header shows of the room's search and games, as the key of its look.
QByteArray VoiceRoom::gamesKey(const Channel &channel, const RoomHeaderGames &games) const
{
    // How much larger the theme draws the text than the token's size: 10 drawn at 15 gives 1.5.
    // RoomHeader takes it together with the width.
    const double scale = TarvolinTheme::font(tokens::bodyMedium).pixelSize() / double(tokens::bodyMedium.size);
    // Holds the answers of showsStatus and showsToggle rather than the width itself, so a resize
    // alone rebuilds the header only when one of them flips.
    QByteArray key = flag(RoomHeader::showsStatus(games.width, scale)) + flag(RoomHeader::showsToggle(games.width, scale))
                     + flag(gamePickOpen().holds(channel.id)) + flag(games.showName);
    const RoomOffers offers = roomGames(m_store, &m_voice, channel.id);
    key += flag(offers.sessions) + flag(offers.pick);
    // What the header draws of the search has to enter the key here, or a change of it would leave
    // the old header standing.
    if (const GameSearch *search = m_store.teams().roomSearch(channel.id)) {
        const SearchLine line = searchLine(L10n::of(), *search, m_store.account().me().id,
                                           m_store.teams().present(channel.id), channel.voiceLimit);
        key += (search->gameId + line.text + gameName(m_store, search->gameId)).toUtf8() + flag(search->busy())
               + flag(search->enabled) + flag(search->active) + QByteArray::number(search->applicants.size())
               + QByteArray::number(int(searchControl(*search, m_store.teams().present(channel.id), channel.voiceLimit)));
    }
    return key;
}

void VoiceRoom::refresh(bool force)
{
    // The area and the bottom are keyed and built from this one snapshot, so they agree on whether
    // the user is in the room.
    const Shown now = shown();
    const Channel channel = now.channel.value_or(Channel{.id = m_channelId});
    const RoomHeading heading = RoomHeader::headingOf(m_store, m_voice, channel);
    const RoomHeader::ChatLook chat = RoomHeader::chatLookOf(m_store, channel, m_inputs.toggles.chatShown);
    const RoomHeaderGames games = headerGames(channel);
    const QByteArray headerShown = (channel.name + heading.count + heading.phase + chat.label).toUtf8()
                                   + flag(chat.dot) + QByteArray::number(chat.mentions) + gamesKey(channel, games);
    if (force || headerShown != m_headerShown) {
        m_headerShown = headerShown;
        retire(m_header);
        m_header = new RoomHeader(m_store, m_voice, channel, m_inputs.toggles, games, this);
        // Index 0 keeps the header above the room; a retired one stays in the column, hidden,
        // until it is deleted.
        m_column->insertWidget(0, m_header);
    }
    // Who is there and which feeds: the tiles' own states are followed in place.
    QByteArray areaShown = flag(now.inRoom) + flag(now.narrow);
    // A joining, leaving or reordered participant changes the key; other fields of the state do
    // not and go through followStates.
    for (const VoiceState &state : now.participants)
        areaShown += (state.accountId + u':' + state.guildId).toUtf8();
    if (now.inRoom) {
        // The track's id counts as well, since a VideoBox keeps the frames it was built with: a
        // new track under the same key needs a new box.
        for (const VideoFeed &feed : m_voice.feeds())
            areaShown += (u'|' + feed.key() + u'=' + feed.trackSid).toUtf8();
    }
    if (now.focused)
        areaShown += "*" + now.focused->key().toUtf8();
    if (force || areaShown != m_areaShown) {
        m_areaShown = areaShown;
        retire(m_area);
        m_area = makeArea(now);
        m_areaColumn->insertWidget(0, m_area, 1);
    } else {
        followStates(now);
    }
    const QByteArray bottomShown = flag(now.inRoom) + flag(now.noSeats) + flag(now.narrow);
    if (force || bottomShown != m_bottomShown) {
        m_bottomShown = bottomShown;
        retire(m_bottom);
        m_bottom = makeBottom(now);
        // Appended, while the area goes in at index 0, so their order holds whichever of the two
        // is replaced alone.
        m_areaColumn->addWidget(m_bottom, 0, Qt::AlignHCenter);
    }
}

QWidget *VoiceRoom::makeArea(const Shown &now)
{
    const QSet<QString> speaking = now.inRoom ? m_voice.speaking() : QSet<QString>();
    PersonActions *people = m_inputs.people;
    Workspace &store = m_store;
    Voice &voice = m_voice;
    if (now.focused) {
        auto *column = new QWidget(m_room);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(stageGap);
        auto *view = new StreamView(store, voice, *now.focused, true, false, column);
        // The feed is copied into the handler, as `now` is gone by the time the signal comes.
        connect(view, &StreamView::fullScreenToggled, this, [this, feed = *now.focused] {
            FullStream::open(this, feed, m_voice, m_store);
        });
        layout->addWidget(view, 1);
        QList<QWidget *> tiles;
        // The strip leaves out the stream shown above it and puts the other streams before the
        // people.
        for (const VideoFeed &feed : now.screens) {
            if (feed != *now.focused)
                tiles << new StreamTile(store, voice, feed, stripTile);
        }
        for (const VoiceState &state : now.participants)
            tiles << new VoiceTile(store, voice, state, speaking.contains(state.accountId), stripTile, people);
        layout->addWidget(new RoomStrip(tiles, column));
        return column;
    }
    if (now.participants.isEmpty())
        return new EmptyRoom(m_room);
    QList<RoomStage::Maker> makers;
    for (const VideoFeed &feed : now.screens) {
        // RoomStage gets makers instead of tiles, since it supplies the size and the parent. Each
        // maker copies its feed or state but only refers to the store and the engine, which have
        // to outlive it.
        makers << [&store, &voice, feed](QSize size, QWidget *parent) -> QWidget * {
            return new StreamTile(store, voice, feed, size, parent);
        };
    }
    for (const VoiceState &state : now.participants) {
        const bool talking = speaking.contains(state.accountId);
        makers << [&store, &voice, state, talking, people](QSize size, QWidget *parent) -> QWidget * {
            return new VoiceTile(store, voice, state, talking, size, people, parent);
        };
    }
    return new RoomStage(makers, now.narrow, m_room);
}

QWidget *VoiceRoom::makeBottom(const Shown &now)
{
    if (now.inRoom)
        return new CallBar(m_voice, m_inputs.openSettings, std::nullopt, now.narrow, m_room);
    const L10n &l10n = L10n::of();
    // Look and icon are set before the size is taken, as both can alter the hint; a hint of 180 by
    // 48 ends as 220 by 48.
    auto *join = new QPushButton(now.noSeats ? l10n.noSeats() : l10n.joinCall(), m_room);
    setLook(join, looks::filled);
    // In the room's dark colours, as the button's label is, whatever the theme in force.
    TarvolinIcon::setLeadingIcon(join, TarvolinIcon::icon(QStringLiteral("headphones"), voicePaletteOf(m_room).accentText));
    // At least its least size, whatever the style would make of the text alone.
    join->setFixedSize(join->sizeHint().expandedTo(joinButton));
    join->setEnabled(!now.noSeats);
    Voice *voice = &m_voice;
    const QString channelId = m_channelId;
    connect(join, &QPushButton::clicked, this, [voice, channelId] { voice->startJoin(channelId); });
    return join;
}

void VoiceRoom::followStates(const Shown &now)
{
    if (!m_area)
        return;
    // Searches all descendants, so tiles are found in the strip as well as on the stage. A tile
    // without a matching participant keeps the state it has.
    for (VoiceTile *tile : m_area->findChildren<VoiceTile *>()) {
        const auto state = std::find_if(now.participants.cbegin(), now.participants.cend(),
                                        [&](const VoiceState &each) { return each.accountId == tile->accountId(); });
        if (state != now.participants.cend())
            tile->setState(*state);
    }
}

// Speaking is not part of the area's key, so somebody starting or ending to talk does not rebuild
// the area; the tiles are changed in place.
void VoiceRoom::followSpeaking()
{
    if (!m_area || !inRoom())
        return;
    const QSet<QString> speaking = m_voice.speaking();
    for (VoiceTile *tile : m_area->findChildren<VoiceTile *>())
        tile->setSpeaking(speaking.contains(tile->accountId()));
}

void VoiceRoom::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can flip `narrow` or the header's form; if it flips neither, the keys stay equal
    // and the resize rebuilds nothing.
    refresh();
}

void VoiceRoom::changeEvent(QEvent *event)
{
    // The keys hold no colours, so without force the parts would keep the look they were built
    // with.
    if (isThemeChange(event))
        refresh(true);
    QWidget::changeEvent(event);
}

} // namespace tarvolin
