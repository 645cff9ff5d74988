// The user's place in the app: opening servers, channels, conversations and pages, and arrivals.
#include "state/store/place.h"

#include "api/api.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"
#include "api/routes.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace tarvolin {

namespace {

// Channels most recently arrived at that the back step offers.
constexpr qsizetype kRecentChannels = 3;

// Compares by id in the given view only, so the answer is as fresh as that view.
bool holds(const GuildView &guild, const QString &channelId)
{
    return std::any_of(guild.channels.begin(), guild.channels.end(),
                       [&](const Channel &c) { return c.id == channelId; });
}

} // namespace

// Starts neither on home nor on a server. guild() stays null until keepPlace() or one of the
// opening calls picks a place.
Place::Place(Workspace &root) : m_root(root) {}

const GuildView *Place::guild() const
{
    // The server id is kept while home is shown, so a set m_guildId alone doesn't mean that a
    // server is on screen.
    if (m_home || !m_guildId)
        return nullptr;
    return m_root.servers().guildView(*m_guildId);
}

std::optional<Channel> Place::channel() const
{
    // Comes before the home case because openTeamRoom() also sets m_home, and the room would then
    // be looked up among the conversations.
    if (teamRoomShown())
        return m_teamRoom;
    if (m_home) {
        if (const Conversation *open = conversation())
            return open->channel;
        return std::nullopt;
    }
    const GuildView *current = guild();
    if (!current || !m_channelId)
        return std::nullopt;
    const auto found = std::find_if(current->channels.begin(), current->channels.end(),
                                    [&](const Channel &c) { return c.id == *m_channelId; });
    if (found != current->channels.end())
        return *found;
    return std::nullopt;
}

const Conversation *Place::conversation() const
{
    if (!m_home || !m_channelId)
        return nullptr;
    return m_root.conversations().find(*m_channelId);
}

// On home with no conversation open, this falls through to the members of the server last visited,
// since m_guildId is still set.
QList<Member> Place::authorsHere() const
{
    if (const Conversation *open = conversation())
        return open->members;
    if (m_guildId) {
        if (const QList<Member> *loaded = m_root.servers().membersOf(*m_guildId))
            return *loaded;
    }
    return {};
}

std::optional<QString> Place::back() const
{
    // The list is newest first. With c3, c2, c1 in it, c3 open and c2 no longer known, the answer
    // is c1.
    for (const QString &channelId : m_recentChannels) {
        if (channelId != m_channelId && m_root.channelById(channelId))
            return channelId;
    }
    return std::nullopt;
}

// The session id has meaning only with Page::Session, so both go together. Home, server, open
// channel and room chat are left as they are.
void Place::clearPages()
{
    m_page = Page::Chat;
    m_sessionId.reset();
}

// Leaves m_guildId alone, so the server is remembered behind home. The page is set after
// clearPages(), which would otherwise put it back to Chat.
void Place::openHomePage(Page page)
{
    clearPages();
    m_home = true;
    m_page = page;
    m_channelId.reset();
    m_root.notifyListeners();
}

void Place::openHome(std::optional<QString> channelId)
{
    // The batch joins the notifications of both calls into one. The home page must open first,
    // because opening it clears the channel that openChannel() then sets.
    Workspace::Batch batch(m_root);
    openHomePage(Page::Chat);
    if (channelId)
        openChannel(*channelId);
}

void Place::openSaved()
{
    openHomePage(Page::Saved);
}

void Place::openRequests()
{
    openHomePage(Page::Requests);
}

void Place::openFindTeams()
{
    openHomePage(Page::FindTeams);
}

void Place::setTeamRoom(Channel room)
{
    m_teamRoom = std::move(room);
    m_root.notifyListeners();
}

// Unlike openChannel(), this neither arrives at the room nor loads its history, so the room
// doesn't enter the recent channels here.
void Place::openTeamRoom()
{
    if (!m_teamRoom)
        return;
    clearPages();
    m_home = true;
    m_page = Page::TeamRoom;
    m_channelId = m_teamRoom->id;
    m_root.notifyListeners();
}

void Place::closeTeamRoom()
{
    // The channel id is the room's own only while the room is shown; otherwise it belongs to
    // another place and must stay. m_home isn't changed, so the user is left on home with nothing
    // open.
    if (teamRoomShown()) {
        m_page = Page::Chat;
        m_roomChat = false;
        m_channelId.reset();
    }
    m_teamRoom.reset();
    m_root.notifyListeners();
}

void Place::openChannel(const QString &channelId, bool chat)
{
    Workspace::Batch batch(m_root);
    clearPages();
    const std::optional<QString> guildId = m_root.servers().guildOf(channelId);
    // An id that belongs to no server leaves this null, which sends conversations down the text
    // path below.
    const Channel *held = guildId ? std::as_const(m_root).heldChannel(channelId) : nullptr;
    Messages &messages = m_root.messages();
    if (!held || held->kind != ChannelKind::Voice) {
        // `home` and the server stay: a text channel of another server goes through openPlace.
        m_channelId = channelId;
        // Must run before markRead(): arrive() takes the read mark from the channel's unread
        // state, and a channel already marked read would get none.
        arrive(m_channelId);
        messages.loadHistoryOnce(channelId);
        messages.markRead(channelId);
        m_root.notifyListeners();
        return;
    }
    // A voice channel may be on another server, so that server opens first. openGuild() selects
    // its first text channel, so the voice channel can only be set afterwards.
    if (m_home || m_guildId != guildId)
        openGuild(*guildId);
    m_channelId = channelId;
    // A voice room is arrived at and read only with its chat shown.
    showRoomChat(chat || m_roomChat);
}

// The setting outlives a change of room: with the chat open in one voice room, opening another
// through openChannel() shows the chat there too. Hiding it leaves the recent channels and read
// marks as they are.
void Place::showRoomChat(bool show)
{
    m_roomChat = show;
    if (show && m_channelId) {
        arrive(m_channelId);
        m_root.messages().loadHistoryOnce(*m_channelId);
    }
    m_root.notifyListeners();
}

void Place::openGuild(const QString &guildId)
{
    Servers &servers = m_root.servers();
    const GuildView *view = servers.guildView(guildId);
    // An unknown server changes nothing, so the check stands before the first write to the state.
    if (!view)
        return;
    clearPages();
    m_home = false;
    m_guildId = guildId;
    m_channelId = Servers::firstText(view);
    arrive(m_channelId);
    if (m_channelId)
        m_root.messages().loadHistoryOnce(*m_channelId);
    m_root.tasks().start([&] { return servers.loadMembers(guildId); },
                         QStringLiteral("workspace: members"));
    m_root.tasks().start([&] { return servers.loadExpressions(guildId); },
                         QStringLiteral("workspace: expressions"));
    m_root.notifyListeners();
}

QCoro::Task<> Place::openDm(QString accountId)
{
    QPointer self(this);
    const QJsonObject body{{QStringLiteral("recipient_ids"), QJsonArray{accountId}}};
    const JsonBody request(body);
    const JsonValue answer =
        co_await m_root.api().post(routes::privateChannels(), request);
    if (!self || m_root.isDisposed())
        co_return;
    Conversation conversation = Conversation::fromJson(answer, m_root.account().me().id);
    // Copied out because the conversation is moved away before the id is used.
    const QString channelId = conversation.channel.id;
    // Begins only after the wait, so no notifications are held back while the request runs. The
    // conversation must be taken in before openHome(), or conversation() would not find it.
    Workspace::Batch batch(m_root);
    m_root.conversations().take(std::move(conversation));
    openHome(channelId);
}

void Place::openPlace(const QString &channelId)
{
    if (m_root.conversations().isConversation(channelId)) {
        openHome(channelId);
        return;
    }
    const std::optional<QString> guildId = m_root.servers().guildOf(channelId);
    if (!guildId)
        return;
    Workspace::Batch batch(m_root);
    // Skipped when already on that server, which avoids its loads and an arrival at its first text
    // channel. After a switch, that channel stands just behind the requested one in the recent
    // list.
    if (m_home || m_guildId != guildId)
        openGuild(*guildId);
    openChannel(channelId);
}

// Only the page changes. The open channel stays set underneath, and so does m_home.
void Place::openServerGames()
{
    m_page = Page::ServerGames;
    m_sessionId.reset();
    m_root.notifyListeners();
}

void Place::openSession(const QString &sessionId)
{
    m_page = Page::Session;
    m_sessionId = sessionId;
    m_root.notifyListeners();
}

void Place::goToMessage(const QString &channelId, const QString &messageId)
{
    Workspace::Batch batch(m_root);
    // Set before the place opens, so listeners find the channel and its jump together when the
    // batch ends.
    m_jumpTarget = Jump{channelId, messageId};
    openPlace(channelId);
    m_root.notifyListeners();
}

void Place::arrive(const std::optional<QString> &channelId)
{
    if (!channelId)
        return;
    const std::optional<Channel> arrived = m_root.channelById(*channelId);
    if (!arrived)
        return;
    // Taking the id out first keeps each channel in the list once. From a, b, c, arriving at c
    // gives c, a, b; arriving at d after that gives d, c, a.
    m_recentChannels.removeAll(*channelId);
    m_recentChannels.prepend(*channelId);
    if (m_recentChannels.size() > kRecentChannels)
        m_recentChannels.resize(kRecentChannels);
    // The read position the user had when entering; a channel never read gets no marker.
    if (arrived->unread() && arrived->lastReadId != u"0")
        m_readMarks.insert(*channelId, arrived->lastReadId.text());
    else
        m_readMarks.remove(*channelId);
}

// Settles the server first and the channel second, because the channel is checked against the
// server chosen. It doesn't notify listeners itself.
void Place::keepPlace()
{
    Servers &servers = m_root.servers();
    if (m_guildId && !servers.guildView(*m_guildId)) {
        m_guildId.reset();
        m_channelId.reset();
    }
    // Without a server the first in order is taken, even while home is shown; home is forced only
    // when there are no servers at all.
    if (!m_guildId) {
        if (servers.guildOrder().isEmpty())
            m_home = true;
        else
            m_guildId = servers.guildOrder().first();
    }
    if (m_home) {
        if (!channel())
            m_channelId.reset();
    } else {
        const GuildView *current = guild();
        if (!(m_channelId && current && holds(*current, *m_channelId)))
            m_channelId = Servers::firstText(current);
    }
    // Runs even when the channel is unchanged, so its read mark is taken again from the current
    // read state.
    arrive(m_channelId);

    if (m_channelId) {
        const std::optional<Channel> open = channel();
        // A voice room with its chat hidden loads no history.
        const bool roomOnly = open && open->kind == ChannelKind::Voice && !m_roomChat;
        if (!roomOnly)
            m_root.tasks().start([this] { return m_root.messages().loadHistory(*m_channelId); },
                                 QStringLiteral("workspace: history"));
    }
    if (m_guildId) {
        m_root.tasks().start([&] { return servers.loadMembers(*m_guildId); },
                             QStringLiteral("workspace: members"));
        m_root.tasks().start([&] { return servers.loadExpressions(*m_guildId, true); },
                             QStringLiteral("workspace: expressions"));
    }
}

void Place::guildReloaded(const QString &guildId)
{
    const GuildView *stored = m_root.servers().guildView(guildId);
    // Compares with the stored view, so the new one must be in the store before this is called.
    // Behind home the open channel is not the server's, and it is left alone.
    if (!m_home && m_guildId == guildId && m_channelId && stored && !holds(*stored, *m_channelId))
        m_channelId = Servers::firstText(stored);
}

void Place::guildDropped(const QString &guildId)
{
    if (m_guildId != guildId)
        return;
    // The order must already be without the dropped server, or the first entry could be that same
    // server again.
    const QStringList &order = m_root.servers().guildOrder();
    if (order.isEmpty()) {
        m_guildId.reset();
        m_home = true;
        // The open channel belonged to the dropped server.
        if (!channel())
            m_channelId.reset();
        return;
    }
    m_guildId = order.first();
    // On home the open conversation stays, and only the server behind it changes.
    if (!m_home)
        m_channelId = Servers::firstText(guild());
}

void Place::conversationDropped(const QString &channelId)
{
    // No other conversation is opened in its place. The id may stay in the recent channels, where
    // back() passes over it once the channel can't be found.
    if (m_home && m_channelId == channelId)
        m_channelId.reset();
}

} // namespace tarvolin
