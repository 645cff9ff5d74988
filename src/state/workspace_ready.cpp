// The READY snapshot, and reloading and dropping servers and conversations.
#include "state/workspace.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/detach.h"
#include "api/models/model_reading.h"
#include "api/path_segment.h"
#include "state/ready_snapshot.h"

#include <algorithm>

void Workspace::onReady(const JsonValue &d)
{
    applyReady(ReadySnapshot::fromJson(d));
}

void Workspace::applyReady(ReadySnapshot snapshot)
{
    m_me = std::move(snapshot.me);
    m_features = std::move(snapshot.features);
    if (snapshot.gifKey != m_gifKey)
        services.gifClient.reset();
    m_gifKey = std::move(snapshot.gifKey);

    if (services.games)
        services.games->start();
    if (hasFeature(u"game_sessions") && services.teams)
        services.teams->syncMatches();
    if (partnersOn() && services.partners)
        services.partners->reload();
    if (feedbackOn() && services.feedback)
        services.feedback->load();

    m_notifySettings.clear();
    m_notifySettings.reserve(snapshot.notifications.size());
    for (NotifySetting &setting : snapshot.notifications) {
        const QString targetId = setting.targetId;
        m_notifySettings.insert(targetId, std::move(setting));
    }
    m_calls = std::move(snapshot.calls);

    m_guildOrder.clear();
    m_guilds.clear();
    m_channelGuilds.clear();
    m_guildOrder.reserve(snapshot.guilds.size());
    m_guilds.reserve(snapshot.guilds.size());
    for (GuildView &view : snapshot.guilds) {
        const QString id = view.guild.id;
        indexChannels(id, view);
        // A server listed twice keeps its first place in the rail and its last view.
        if (!m_guilds.contains(id))
            m_guildOrder.append(id);
        m_guilds.emplace(id, std::move(view));
    }

    m_relationships.clear();
    m_relationships.reserve(snapshot.relationships.size());
    for (Relationship &relationship : snapshot.relationships) {
        const QString accountId = relationship.member.accountId;
        m_relationships.insert(accountId, std::move(relationship));
    }
    m_conversations = std::move(snapshot.conversations);
    sortConversations();
    m_presences.clear();
    m_presences.reserve(snapshot.presences.size());
    for (Presence &presence : snapshot.presences) {
        const QString accountId = presence.accountId;
        m_presences.emplace(accountId, std::move(presence));
    }

    m_messages.clear();
    m_hasMore.clear();
    m_members.clear();
    m_loaded = true;
    keepPlace();
}

void Workspace::keepPlace()
{
    if (m_guildId && !m_guilds.contains(*m_guildId)) {
        m_guildId.reset();
        m_channelId.reset();
    }
    if (!m_guildId) {
        if (m_guildOrder.isEmpty())
            m_home = true;
        else
            m_guildId = m_guildOrder.first();
    }
    if (m_home) {
        if (!channel())
            m_channelId.reset();
    } else {
        const GuildView *current = guild();
        const bool held = m_channelId && current
                          && std::any_of(current->channels.begin(), current->channels.end(),
                                         [&](const Channel &c) { return c.id == *m_channelId; });
        if (!held)
            m_channelId = firstText(current);
    }
    arrive(m_channelId);

    if (m_channelId) {
        const std::optional<Channel> open = channel();
        const bool roomOnly = open && open->kind == ChannelKind::Voice && !m_roomChat;
        if (!roomOnly)
            detach(loadHistory(*m_channelId), QStringLiteral("workspace: history"));
    }
    if (m_guildId) {
        detach(loadMembers(*m_guildId), QStringLiteral("workspace: members"));
        detach(loadExpressions(*m_guildId, true), QStringLiteral("workspace: expressions"));
    }
}

QCoro::Task<> Workspace::reloadGuild(QString guildId)
{
    QPointer self(this);
    try {
        const JsonValue answer = co_await m_api.get(QStringLiteral("/guilds/") + pathSegment(guildId));
        if (!self || m_disposed)
            co_return;
        GuildView view = GuildView::fromJson(answer);
        if (const auto held = m_guilds.constFind(guildId); held != m_guilds.cend())
            unindexChannels(guildId, *held);
        else
            m_guildOrder.append(guildId);
        indexChannels(guildId, view);
        const GuildView &stored = *m_guilds.insert(guildId, std::move(view));
        if (!m_home && m_guildId == guildId && m_channelId
            && std::none_of(stored.channels.begin(), stored.channels.end(),
                            [&](const Channel &c) { return c.id == *m_channelId; })) {
            m_channelId = firstText(&stored);
        }
        if (m_members.contains(guildId))
            detach(loadMembers(guildId, true), QStringLiteral("workspace: members"));
        notifyListeners();
    } catch (const ApiError &error) {
        if (!self || m_disposed || error.status() != 404)
            co_return;
        dropGuild(guildId);
        notifyListeners();
    }
}

void Workspace::dropGuild(const QString &guildId)
{
    m_guildOrder.removeAll(guildId);
    const auto view = m_guilds.constFind(guildId);
    if (view != m_guilds.cend()) {
        for (const Channel &channel : view->channels)
            m_messages.remove(channel.id);
        unindexChannels(guildId, *view);
        m_guilds.erase(view);
    }
    m_members.remove(guildId);
    if (m_guildId != guildId)
        return;
    if (m_guildOrder.isEmpty()) {
        m_guildId.reset();
        m_home = true;
        // The open channel belonged to the dropped server.
        if (!channel())
            m_channelId.reset();
        return;
    }
    m_guildId = m_guildOrder.first();
    if (!m_home)
        m_channelId = firstText(guild());
}

QCoro::Task<> Workspace::reloadConversations()
{
    QPointer self(this);
    const JsonValue answer = co_await m_api.get(QStringLiteral("/private-channels"));
    if (!self || m_disposed)
        co_return;
    model::requireList(answer);
    QList<Conversation> conversations;
    conversations.reserve(qsizetype(answer.size()));
    for (const JsonValue &item : answer.items()) {
        if (!item.isObject())
            item.fail("expected an object");
        conversations.append(Conversation::fromJson(item, m_me.id));
    }
    m_conversations = std::move(conversations);
    sortConversations();
    notifyListeners();
}

void Workspace::sortConversations()
{
    std::stable_sort(m_conversations.begin(), m_conversations.end(),
                     [](const Conversation &a, const Conversation &b) {
                         return compareIds(a.channel.lastMessageId, b.channel.lastMessageId) > 0;
                     });
}

void Workspace::indexChannels(const QString &guildId, const GuildView &view)
{
    // Ids are unique across servers; should one repeat, the server that came first keeps it.
    for (const Channel &channel : view.channels) {
        if (!m_channelGuilds.contains(channel.id))
            m_channelGuilds.insert(channel.id, guildId);
    }
}

void Workspace::unindexChannels(const QString &guildId, const GuildView &view)
{
    for (const Channel &channel : view.channels) {
        const auto entry = m_channelGuilds.constFind(channel.id);
        if (entry != m_channelGuilds.cend() && *entry == guildId)
            m_channelGuilds.erase(entry);
    }
}
