// Lookups and values derived from the store's state on each call; none requests anything.
#include "state/workspace.h"

#include "api/models/model_reading.h"
#include "state/preferences.h"

#include <algorithm>

namespace {

const QString kInherit = QStringLiteral("inherit");

template<typename List, typename Test>
auto firstOf(List &list, Test test) -> decltype(&*list.begin())
{
    const auto found = std::find_if(list.begin(), list.end(), test);
    return found == list.end() ? nullptr : &*found;
}

} // namespace

const GuildView *Workspace::guild() const
{
    if (m_home || !m_guildId)
        return nullptr;
    const auto found = m_guilds.constFind(*m_guildId);
    return found == m_guilds.cend() ? nullptr : &*found;
}

std::optional<Channel> Workspace::channel() const
{
    if (m_teamRoomShown)
        return m_teamRoom;
    if (m_home) {
        if (const Conversation *open = conversation())
            return open->channel;
        return std::nullopt;
    }
    const GuildView *current = guild();
    if (!current || !m_channelId)
        return std::nullopt;
    if (const Channel *found = firstOf(current->channels,
                                       [&](const Channel &c) { return c.id == *m_channelId; }))
        return *found;
    return std::nullopt;
}

const Conversation *Workspace::conversation() const
{
    if (!m_home || !m_channelId)
        return nullptr;
    return firstOf(m_conversations,
                   [&](const Conversation &c) { return c.channel.id == *m_channelId; });
}

std::optional<Channel> Workspace::channelById(const QString &id) const
{
    if (m_teamRoom && m_teamRoom->id == id)
        return m_teamRoom;
    if (services.teams) {
        if (const auto search = services.teams->roomSearch(id); search && search->isolated) {
            return Channel{
                .id = id,
                .name = teamName ? teamName(search->gameId).value_or(QString()) : QString(),
                .kind = ChannelKind::Voice,
                .voiceLimit = search->size,
            };
        }
    }
    if (const Channel *held = heldChannel(id))
        return *held;
    return std::nullopt;
}

// One body for both: the non-const store goes through detaching access, so copies that screens
// hold keep their values when the store changes a channel in place.
template<typename Self>
auto Workspace::heldChannelOf(Self &self, const QString &id) -> decltype(&*self.m_teamRoom)
{
    if (self.m_teamRoom && self.m_teamRoom->id == id)
        return &*self.m_teamRoom;
    if (auto *held = firstOf(self.m_conversations,
                             [&](const Conversation &c) { return c.channel.id == id; }))
        return &held->channel;
    const auto guildId = self.m_channelGuilds.constFind(id);
    if (guildId == self.m_channelGuilds.cend())
        return nullptr;
    const auto view = self.m_guilds.find(*guildId);
    if (view == self.m_guilds.end())
        return nullptr;
    return firstOf(view->channels, [&](const Channel &c) { return c.id == id; });
}

const Channel *Workspace::heldChannel(const QString &id) const
{
    return heldChannelOf(*this, id);
}

Channel *Workspace::heldChannel(const QString &id)
{
    return heldChannelOf(*this, id);
}

std::optional<QString> Workspace::guildOf(const QString &channelId) const
{
    const auto found = m_channelGuilds.constFind(channelId);
    if (found == m_channelGuilds.cend())
        return std::nullopt;
    return *found;
}

QList<VoiceState> Workspace::voiceIn(const QString &channelId) const
{
    QList<VoiceState> states;
    const auto collect = [&](const QList<VoiceState> &from) {
        for (const VoiceState &state : from) {
            if (state.channelId == channelId)
                states.append(state);
        }
    };
    for (const QString &guildId : m_guildOrder) {
        if (const auto view = m_guilds.constFind(guildId); view != m_guilds.cend())
            collect(view->voiceStates);
    }
    collect(m_calls);

    const std::optional<QStringList> remote =
        accountsInRoom ? accountsInRoom(channelId) : std::nullopt;
    if (!remote)
        return states;

    // Connected to the room: its media session says who is there, the states only add flags.
    QStringList present{m_me.id};
    for (const QString &accountId : *remote) {
        if (!present.contains(accountId))
            present.append(accountId);
    }
    QList<VoiceState> result;
    for (VoiceState &state : states) {
        if (present.removeOne(state.accountId))
            result.append(std::move(state));
    }
    const QString guildId = guildOf(channelId).value_or(QStringLiteral("0"));
    for (const QString &accountId : std::as_const(present))
        result.append(VoiceState{.guildId = guildId, .accountId = accountId, .channelId = channelId});
    return result;
}

const Member *Workspace::member(const QString &guildId, const QString &accountId) const
{
    const QList<Member> *list = m_members.find(guildId);
    if (!list)
        return nullptr;
    return firstOf(*list, [&](const Member &m) { return m.accountId == accountId; });
}

QStringList Workspace::myRoles(const QString &guildId) const
{
    const Member *mine = member(guildId, m_me.id);
    return mine ? mine->roleIds : QStringList();
}

const NotifySetting *Workspace::notifySetting(const QString &targetId) const
{
    return m_notifySettings.find(targetId);
}

QString Workspace::levelOf(const QString &channelId) const
{
    const auto levelFor = [&](const std::optional<QString> &targetId) {
        const NotifySetting *setting = targetId ? notifySetting(*targetId) : nullptr;
        return setting ? setting->level : kInherit;
    };
    QString level = levelFor(channelId);
    if (level == kInherit)
        level = levelFor(guildOf(channelId));
    return level == kInherit ? QStringLiteral("all") : level;
}

bool Workspace::muted(const QString &channelId) const
{
    if (const NotifySetting *own = notifySetting(channelId); own && own->muted())
        return true;
    const std::optional<QString> guildId = guildOf(channelId);
    const NotifySetting *server = guildId ? notifySetting(*guildId) : nullptr;
    return server && server->muted();
}

bool Workspace::callsMe(const Message &message) const
{
    const std::optional<QString> guildId = guildOf(message.channelId);
    return message.calls(m_me.id, guildId ? myRoles(*guildId) : QStringList());
}

QStringList Workspace::typingIn(const QString &channelId) const
{
    const auto typers = m_typingUntil.find(channelId);
    if (typers == m_typingUntil.end())
        return {};
    typers->removeIf([](const auto &typer) { return typer.second.hasExpired(); });
    QStringList accounts;
    accounts.reserve(typers->size());
    for (const auto &typer : std::as_const(*typers))
        accounts.append(typer.first);
    return accounts;
}

QString Workspace::nameOf(const QString &accountId) const
{
    if (accountId == m_me.id)
        return m_me.displayName;
    if (const Relationship *relationship = m_relationships.find(accountId))
        return relationship->member.displayName;
    const auto isAccount = [&](const Member &m) { return m.accountId == accountId; };
    for (const Conversation &conversation : m_conversations) {
        if (const Member *found = firstOf(conversation.members, isAccount))
            return found->displayName;
    }
    for (const auto &[guildId, list] : m_members) {
        if (const Member *found = firstOf(list, isAccount))
            return found->displayName;
    }
    if (partnersOn() && services.partners) {
        if (auto name = services.partners->nameOf(accountId))
            return *name;
    }
    if (services.teams) {
        if (auto name = services.teams->nameOf(accountId))
            return *name;
    }
    return QStringLiteral("…");
}

std::optional<Channel> Workspace::voiceChannelOf(const QString &accountId) const
{
    const auto isIn = [&](const VoiceState &s) { return s.accountId == accountId && s.channelId; };
    for (const QString &guildId : m_guildOrder) {
        const auto view = m_guilds.constFind(guildId);
        if (view == m_guilds.cend())
            continue;
        if (const VoiceState *state = firstOf(view->voiceStates, isIn))
            return channelById(*state->channelId);
    }
    if (const VoiceState *state = firstOf(m_calls, isIn))
        return channelById(*state->channelId);
    return std::nullopt;
}

std::optional<qint64> Workspace::roleColor(const QString &guildId, const QString &accountId) const
{
    const auto view = m_guilds.constFind(guildId);
    const Member *held = member(guildId, accountId);
    if (view == m_guilds.cend() || !held)
        return std::nullopt;
    const Role *best = nullptr;
    for (const Role &role : view->roles) {
        // A lower position is a higher role.
        if (role.color && held->roleIds.contains(role.id) && (!best || role.position < best->position))
            best = &role;
    }
    return best ? best->color : std::nullopt;
}

QString Workspace::statusOf(const QString &accountId) const
{
    const auto presence = m_presences.constFind(accountId);
    if (presence == m_presences.cend())
        return QStringLiteral("offline");
    if (presence->status == u"online" && presence->mobile)
        return QStringLiteral("mobile");
    return presence->status;
}

qint64 Workspace::mentionsShown(const Channel &channel) const
{
    return levelOf(channel.id) == u"nothing" ? 0 : channel.mentionCount;
}

bool Workspace::showsUnread(const Channel &channel) const
{
    if (compareIds(channel.lastMessageId, channel.lastReadId) <= 0 || muted(channel.id))
        return false;
    return levelOf(channel.id) != u"nothing";
}

const Expressions &Workspace::expressionsOf(const QString &guildId) const
{
    static const Expressions none;
    const Expressions *loaded = m_expressions.find(guildId);
    return loaded ? *loaded : none;
}

QList<Member> Workspace::authorsHere() const
{
    if (const Conversation *open = conversation())
        return open->members;
    if (m_guildId) {
        if (const QList<Member> *loaded = m_members.find(*m_guildId))
            return *loaded;
    }
    return {};
}

qsizetype Workspace::incoming() const
{
    return std::count_if(m_relationships.begin(), m_relationships.end(),
                         [](const auto &entry) { return entry.second.kind == u"incoming"; });
}

bool Workspace::homeUnread() const
{
    return incoming() > 0
           || std::any_of(m_conversations.begin(), m_conversations.end(),
                          [&](const Conversation &c) { return showsUnread(c.channel); });
}

bool Workspace::hidesMuted(const QString &guildId) const
{
    return m_preferences.hidesMuted(m_me.id, guildId);
}

void Workspace::setHidesMuted(const QString &guildId, bool on)
{
    m_revealed.remove(guildId);
    // The preferences notify, and through them the store's listeners.
    m_preferences.setHidesMuted(m_me.id, guildId, on);
}

bool Workspace::hiddenAsMuted(const QString &guildId, const Channel &channel) const
{
    if (!hidesMuted(guildId) || m_revealed.contains(guildId) || channel.kind != ChannelKind::Text)
        return false;
    const NotifySetting *own = notifySetting(channel.id);
    return own && own->muted() && m_channelId != channel.id && mentionsShown(channel) == 0;
}

void Workspace::reveal(const QString &guildId)
{
    if (!m_revealed.remove(guildId))
        m_revealed.insert(guildId);
    notifyListeners();
}

void Workspace::fold(const QString &categoryId)
{
    if (!m_folded.remove(categoryId))
        m_folded.insert(categoryId);
    notifyListeners();
}
