// The user's place in the app: opening servers, channels, conversations and pages, and arrivals.
#include "state/workspace.h"

#include "api/api.h"
#include "api/detach.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"

#include <QJsonArray>
#include <QJsonObject>

#include <utility>

namespace {

// Channels most recently arrived at that the back step offers.
constexpr qsizetype kRecentChannels = 3;

} // namespace

// Resets only what covers the current place. The server, the channel and m_home stay, and
// listeners are not told: callers set the new state first and then notify.
void Workspace::clearPages()
{
    m_requestsShown = false;
    m_savedShown = false;
    m_findTeamsShown = false;
    m_serverGamesShown = false;
    m_sessionId.reset();
    m_teamRoomShown = false;
}

// Page::None leaves every page flag off and shows plain home. m_guildId keeps the last server, so
// it says where the user is only while m_home is false.
void Workspace::openHomePage(Page page)
{
    clearPages();
    m_home = true;
    m_requestsShown = page == Page::Requests;
    m_savedShown = page == Page::Saved;
    m_findTeamsShown = page == Page::FindTeams;
    m_channelId.reset();
    notifyListeners();
}

void Workspace::openHome(std::optional<QString> channelId)
{
    Batch batch(*this);
    // Goes first because it resets m_channelId, which openChannel then sets.
    openHomePage(Page::None);
    if (channelId)
        openChannel(*channelId);
}

void Workspace::openSaved()
{
    openHomePage(Page::Saved);
}

void Workspace::openRequests()
{
    openHomePage(Page::Requests);
}

void Workspace::openFindTeams()
{
    openHomePage(Page::FindTeams);
}

// Voice channels of a server take the lower path; text channels, conversations and channels not
// held take the upper one. The caller's chat flag matters only for voice.
void Workspace::openChannel(const QString &channelId, bool chat)
{
    Batch batch(*this);
    clearPages();
    const std::optional<QString> guildId = guildOf(channelId);
    const Channel *held = guildId ? std::as_const(*this).heldChannel(channelId) : nullptr;
    if (!held || held->kind != ChannelKind::Voice) {
        // `home` and the server stay: a text channel of another server goes through openPlace.
        m_channelId = channelId;
        // Has to run before markRead, which moves lastReadId up to lastMessageId. With 90 read of
        // 95, arrive notes 90 as the read mark; after markRead both would be 95 and the mark would
        // be removed.
        arrive(m_channelId);
        loadHistoryOnce(channelId);
        markRead(channelId);
        notifyListeners();
        return;
    }
    // Skipped when the server is already open, since openGuild would also select and arrive at its
    // first text channel. It must come before m_channelId is set, which it overwrites.
    if (m_home || m_guildId != guildId)
        openGuild(*guildId);
    m_channelId = channelId;
    // A voice room is arrived at and read only with its chat shown.
    showRoomChat(chat || m_roomChat);
}

void Workspace::showRoomChat(bool show)
{
    m_roomChat = show;
    if (show && m_channelId) {
        arrive(m_channelId);
        loadHistoryOnce(*m_channelId);
    }
    notifyListeners();
}

void Workspace::openGuild(const QString &guildId)
{
    const auto view = m_guilds.constFind(guildId);
    if (view == m_guilds.cend())
        return;
    clearPages();
    m_home = false;
    m_guildId = guildId;
    // Stays empty when the server has no text channel; arrive accepts that, and no history is
    // loaded.
    m_channelId = firstText(&*view);
    arrive(m_channelId);
    if (m_channelId)
        loadHistoryOnce(*m_channelId);
    // Both loads end at once if the server's lists are already cached, so coming back to a server
    // asks for nothing again.
    detach(loadMembers(guildId), QStringLiteral("workspace: members"));
    detach(loadExpressions(guildId), QStringLiteral("workspace: expressions"));
    notifyListeners();
}

QCoro::Task<> Workspace::openDm(QString accountId)
{
    QPointer self(this);
    const QJsonObject body{{QStringLiteral("recipient_ids"), QJsonArray{accountId}}};
    const JsonBody request(body);
    const JsonValue answer = co_await m_api.post(QStringLiteral("/private-channels"), request);
    if (!self || m_disposed)
        co_return;
    Conversation conversation = Conversation::fromJson(answer, m_me.id);
    const QString channelId = conversation.channel.id;
    Batch batch(*this);
    // The answer may name a conversation that is already listed. A new one has to be in the list
    // before openHome, because arrive ignores a channel it cannot find.
    if (!isConversation(channelId))
        m_conversations.prepend(std::move(conversation));
    openHome(channelId);
}

// Opens a channel wherever it belongs, changing to home or to its server first. An id known to
// neither changes nothing.
void Workspace::openPlace(const QString &channelId)
{
    if (isConversation(channelId)) {
        openHome(channelId);
        return;
    }
    const std::optional<QString> guildId = guildOf(channelId);
    if (!guildId)
        return;
    Batch batch(*this);
    if (m_home || m_guildId != guildId)
        openGuild(*guildId);
    openChannel(channelId);
}

void Workspace::openServerGames()
{
    m_serverGamesShown = true;
    m_sessionId.reset();
    notifyListeners();
}

void Workspace::openSession(const QString &sessionId)
{
    m_serverGamesShown = false;
    m_sessionId = sessionId;
    notifyListeners();
}

void Workspace::goToMessage(const QString &channelId, const QString &messageId)
{
    Batch batch(*this);
    // Set before the channel opens, so listeners told by that step already find the target.
    m_jumpTarget = Jump{channelId, messageId};
    openPlace(channelId);
    notifyListeners();
}

// Takes the latest visited channel that is not the current one and still exists: from C, B, A with
// C open it gives B, or A if B is gone.
std::optional<QString> Workspace::back() const
{
    for (const QString &channelId : m_recentChannels) {
        if (channelId != m_channelId && channelById(channelId))
            return channelId;
    }
    return std::nullopt;
}

void Workspace::arrive(const std::optional<QString> &channelId)
{
    if (!channelId)
        return;
    const std::optional<Channel> arrived = channelById(*channelId);
    if (!arrived)
        return;
    m_recentChannels.removeAll(*channelId);
    m_recentChannels.prepend(*channelId);
    // The current channel takes one of the places: arriving at D with B, A, C held leaves D, B, A.
    if (m_recentChannels.size() > kRecentChannels)
        m_recentChannels.resize(kRecentChannels);
    // The read position the user had when entering; a channel never read gets no marker.
    if (compareIds(arrived->lastMessageId, arrived->lastReadId) > 0 && arrived->lastReadId != u"0")
        m_readMarks.insert(*channelId, arrived->lastReadId);
    else
        m_readMarks.remove(*channelId);
}

// An empty list counts as loaded too. loadHistory makes the list only once the answer is in, so a
// failed load is tried again on the next visit.
void Workspace::loadHistoryOnce(const QString &channelId)
{
    if (!m_messages.contains(channelId))
        detach(loadHistory(channelId), QStringLiteral("workspace: history"));
}

std::optional<QString> Workspace::firstText(const GuildView *guild)
{
    if (!guild)
        return std::nullopt;
    for (const Channel &channel : guild->channels) {
        if (channel.kind == ChannelKind::Text)
            return channel.id;
    }
    return std::nullopt;
}
