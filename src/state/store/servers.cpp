// The servers, their member lists and expressions loaded on demand and coalesced, their
// notification settings and the sidebar's view of them.
#include "state/store/servers.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"
#include "api/routes.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/workspace.h"

#include <algorithm>
#include <exception>
#include <type_traits>

namespace tarvolin {

Servers::Servers(Workspace &root) : m_root(root) {}

// The pointer leads into m_guilds and holds only until that hash changes, so it must not be kept
// across a co_await.
const GuildView *Servers::guildView(const QString &guildId) const
{
    const auto found = m_guilds.constFind(guildId);
    return found == m_guilds.cend() ? nullptr : &*found;
}

std::optional<QString> Servers::guildOf(const QString &channelId) const
{
    const QString *guildId = m_channelGuilds.guildOf(channelId);
    if (!guildId)
        return std::nullopt;
    return *guildId;
}

// Goes from the channel to its server through the index, then searches that server's channels one
// by one. Null means that the index does not know the channel or that its server or the channel
// itself is not held.
const Channel *Servers::channelIn(const QString &channelId) const
{
    const QString *guildId = m_channelGuilds.guildOf(channelId);
    if (!guildId)
        return nullptr;
    const auto view = m_guilds.constFind(*guildId);
    if (view == m_guilds.cend())
        return nullptr;
    const auto found = std::find_if(view->channels.begin(), view->channels.end(),
                                    [&](const Channel &c) { return c.id == channelId; });
    return found == view->channels.end() ? nullptr : &*found;
}

// Through detaching access, so copies that screens hold keep their values when the store changes
// a channel in place.
Channel *Servers::channelIn(const QString &channelId)
{
    const QString *guildId = m_channelGuilds.guildOf(channelId);
    if (!guildId)
        return nullptr;
    // The mutable find() detaches the hash, and begin() on the non-const channels below does the
    // same for a shared list. A const lookup here would lead to writes into data that others still
    // share.
    const auto view = m_guilds.find(*guildId);
    if (view == m_guilds.end())
        return nullptr;
    const auto found = std::find_if(view->channels.begin(), view->channels.end(),
                                    [&](const Channel &c) { return c.id == channelId; });
    return found == view->channels.end() ? nullptr : &*found;
}

// First means first in the held order of the channels; their positions are not compared.
std::optional<QString> Servers::firstText(const GuildView *guild)
{
    if (!guild)
        return std::nullopt;
    for (const Channel &channel : guild->channels) {
        if (channel.kind == ChannelKind::Text)
            return channel.id;
    }
    return std::nullopt;
}

const QList<Member> *Servers::membersOf(const QString &guildId) const
{
    const MemberList *list = m_members.find(guildId);
    return list ? &list->items() : nullptr;
}

// Null both when the list is not loaded and when it lacks the account; membersOf tells the two
// apart.
const Member *Servers::member(const QString &guildId, const MessageId &accountId) const
{
    const MemberList *list = m_members.find(guildId);
    return list ? list->find(accountId) : nullptr;
}

// An empty result may also mean that the member list is not loaded yet, so it does not prove that
// the account has no roles.
QStringList Servers::myRoles(const QString &guildId) const
{
    const Member *mine = member(guildId, m_root.account().me().id);
    return mine ? mine->roleIds : QStringList();
}

std::optional<qint64> Servers::roleColor(const QString &guildId, const MessageId &accountId) const
{
    const auto view = m_guilds.constFind(guildId);
    const Member *held = member(guildId, accountId);
    if (view == m_guilds.cend() || !held)
        return std::nullopt;
    // Roles without a colour are passed over even when they rank higher. If the member has an
    // uncoloured role at position 1, a blue one at 2 and a red one at 3, blue wins. The strict
    // comparison keeps the first of two roles with equal positions.
    const Role *best = nullptr;
    for (const Role &role : view->roles) {
        // A lower position is a higher role.
        if (role.color && held->roleIds.contains(role.id) && (!best || role.position < best->position))
            best = &role;
    }
    return best ? best->color : std::nullopt;
}

const Expressions &Servers::expressionsOf(const QString &guildId) const
{
    // A shared empty value lets the function return a reference even when nothing is loaded.
    static const Expressions none;
    const Expressions *loaded = m_expressions.find(guildId);
    return loaded ? *loaded : none;
}

// ---- loads ----

QCoro::Task<> Servers::loadMembers(QString guildId, bool again)
{
    // Built before the call because guildId is moved there, and the order in which arguments are
    // evaluated is not fixed. loadExpressions does the same.
    QString path = routes::guildMembers(guildId);
    return loadCached(m_members, m_memberLoads, std::move(guildId), again, std::move(path),
                      [](const JsonValue &answer) {
                          model::requireList(answer);
                          return MemberList(model::list<Member>(answer));
                      });
}

QCoro::Task<> Servers::loadExpressions(QString guildId, bool again)
{
    QString path = routes::guildExpressions(guildId);
    return loadCached(m_expressions, m_expressionLoads, std::move(guildId), again,
                      std::move(path), [](const JsonValue &answer) {
                          model::requireObject(answer);
                          return Expressions::fromJson(answer);
                      });
}

// A refresh asked for while a load of the same server runs is remembered and runs once after it,
// so a list changed meanwhile is not left stale; several such asks make one more load.
template<typename Value, typename Read>
QCoro::Task<> Servers::loadCached(OrderedHash<Value> &cache, LoadQueue &queue, QString guildId,
                                  bool again, QString path, Read read)
{
    // A plain request is satisfied by any held value, however old; only again forces a fetch.
    if (cache.contains(guildId) && !again)
        co_return;
    // One request per server runs at a time. A second caller returns at once without waiting for
    // the first, so a finished task does not prove that the data has arrived; the changed signals
    // tell that.
    if (queue.loading.contains(guildId)) {
        if (again)
            queue.again.insert(guildId);
        co_return;
    }
    queue.loading.insert(guildId);
    QPointer self(this);
    // The failure is kept instead of thrown on the spot, so that the queue below is cleaned up
    // first. An id left in loading would block further loads of that server.
    std::exception_ptr failure;
    try {
        const JsonValue answer = co_await m_root.api().get(path);
        // cache and queue are members of this object, so neither may be touched once it is gone.
        if (!self || m_root.isDisposed())
            co_return;
        // read() finishes before the insert, so an answer it rejects with an exception leaves the
        // earlier value in place.
        cache.insert(guildId, read(answer));
        if constexpr (std::is_same_v<Value, MemberList>)
            Q_EMIT membersChanged(guildId);
        else
            Q_EMIT expressionsChanged(guildId);
        m_root.notifyListeners();
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked again because the catch path arrives here without a check, and code run by the
    // signal or the listeners may have closed the store.
    if (!self || m_root.isDisposed())
        co_return;
    // Must come before the reload below, which would otherwise find its own id in loading, queue
    // itself again and end without fetching.
    queue.loading.remove(guildId);
    // remove() reports whether the id was queued and clears it in the same step. Three refreshes
    // asked for during one load thus lead to one more load, and a failed load does not cancel it.
    if (queue.again.remove(guildId)) {
        m_root.tasks().start([&] { return loadCached(cache, queue, guildId, true, path, read); },
                             QStringLiteral("workspace: reload of ") + path);
    }
    // Only the caller whose request ran gets the exception; those turned away earlier have already
    // returned.
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> Servers::reloadGuild(QString guildId)
{
    QPointer self(this);
    try {
        const JsonValue answer = co_await m_root.api().get(routes::guild(guildId));
        if (!self || m_root.isDisposed())
            co_return;
        GuildView view = GuildView::fromJson(answer);
        // The index entries are taken out using the old channel list, while it is still held.
        // Otherwise a channel that no longer exists would go on leading to this server. A server
        // not held before goes to the end of the rail.
        if (const auto held = m_guilds.constFind(guildId); held != m_guilds.cend())
            m_channelGuilds.remove(guildId, held->channels);
        else
            m_guildOrder.append(guildId);
        // The channels must be indexed before the next line moves the view away.
        m_channelGuilds.add(guildId, view.channels);
        m_guilds.insert(guildId, std::move(view));
        // Called after the new view is stored, so that lookups made from there find the new
        // channels.
        m_root.place().guildReloaded(guildId);
        // Only a member list that was loaded before is fetched again; others wait until they are
        // asked for.
        if (m_members.contains(guildId))
            m_root.tasks().start([&] { return loadMembers(guildId, true); },
                                 QStringLiteral("workspace: members"));
        Q_EMIT guildsChanged();
        m_root.notifyListeners();
    } catch (const ApiError &error) {
        if (!self || m_root.isDisposed() || error.status() != 404)
            co_return;
        dropGuild(guildId);
        m_root.notifyListeners();
    }
}

// guildId must not refer to an entry of m_guildOrder, because the first step removes that entry
// and the later steps still read the id.
void Servers::dropGuild(const QString &guildId)
{
    m_guildOrder.removeAll(guildId);
    const auto view = m_guilds.constFind(guildId);
    if (view != m_guilds.cend()) {
        // The messages and the index are cleared by means of the view's channels, so both steps
        // have to come before the erase.
        for (const Channel &channel : view->channels)
            m_root.messages().forget(channel.id);
        m_channelGuilds.remove(guildId, view->channels);
        m_guilds.erase(view);
    }
    m_members.remove(guildId);
    m_root.people().forgetNames();
    // By now the server is out of the order, the views and the index, so a lookup made from the
    // place no longer finds it.
    m_root.place().guildDropped(guildId);
    if (!m_root.isDisposed())
        Q_EMIT guildsChanged();
}

// Replaces the held servers and notification settings as a whole. Loaded expressions, folded
// categories and revealed servers are left as they are.
void Servers::applyReady(QList<GuildView> guilds, QList<NotifySetting> notifications,
                         ChannelIndex channelGuilds)
{
    m_notifySettings.clear();
    m_notifySettings.reserve(notifications.size());
    for (NotifySetting &setting : notifications) {
        // Copied first, because the setting that owns the id is moved in the same call that uses
        // it as the key.
        const QString targetId = setting.targetId;
        m_notifySettings.insert(targetId, std::move(setting));
    }
    m_guildOrder.clear();
    m_guilds.clear();
    // The index is taken over ready made and not rebuilt from guilds, so the caller must pass one
    // that matches them.
    m_channelGuilds = std::move(channelGuilds);
    m_guildOrder.reserve(guilds.size());
    m_guilds.reserve(guilds.size());
    for (GuildView &view : guilds) {
        const QString id = view.guild.id;
        // A server listed twice keeps its first place in the rail and its last view.
        if (!m_guilds.contains(id))
            m_guildOrder.append(id);
        m_guilds.emplace(id, std::move(view));
    }
    // Members are not part of this data, so the lists are dropped and loaded again on demand.
    m_members.clear();
    m_root.people().forgetNames();
    // Both signals wait until everything is replaced, so a slot of the first already sees the new
    // settings too.
    Q_EMIT guildsChanged();
    Q_EMIT notifyChanged();
}

// ---- events ----

void Servers::onGuildChanged(const JsonValue &d)
{
    // The event is used only for its server id; the content is fetched anew instead of patched in.
    m_root.tasks().start([&] { return reloadGuild(d["guild_id"].text()); },
                         QStringLiteral("workspace: server reload"));
}

void Servers::onGuildGone(const JsonValue &d)
{
    const QString guildId = d["guild_id"].text();
    dropGuild(guildId);
    // dropGuild leaves the expressions alone, so they go here, with a signal only if some were
    // loaded.
    if (m_expressions.remove(guildId))
        Q_EMIT expressionsChanged(guildId);
}

void Servers::onExpressionsUpdate(const JsonValue &d)
{
    const QString guildId = d["guild_id"].text();
    // A server whose expressions were never loaded needs no fetch, since the first load will bring
    // the current ones.
    if (m_expressions.contains(guildId))
        m_root.tasks().start([&] { return loadExpressions(guildId, true); },
                             QStringLiteral("workspace: expressions"));
}

void Servers::onNotifyUpdate(const JsonValue &d)
{
    NotifySetting setting = NotifySetting::fromJson(d);
    const QString targetId = setting.targetId;
    m_notifySettings.insert(targetId, std::move(setting));
    Q_EMIT notifyChanged();
}

// The result says whether the state belongs to a server, not whether it was stored: an unknown
// server also gives true. The state may be moved from, so the caller must not read it after true.
bool Servers::applyVoiceState(VoiceState &state)
{
    // The server id "0" marks a private call, which is left untouched for the caller.
    if (state.guildId == u"0")
        return false;
    const auto guild = m_guilds.find(state.guildId);
    if (guild == m_guilds.end())
        return true;
    guild->shareIds(state);
    // The list is rebuilt so that an account has at most one state in a server. If an account
    // moves from channel 1 to channel 2, its old entry is left out and the new one goes to the
    // end. A state without a channel means that the account left, so nothing is appended.
    QList<VoiceState> states;
    states.reserve(guild->voiceStates.size() + 1);
    for (VoiceState &held : guild->voiceStates) {
        if (held.accountId != state.accountId)
            states.append(std::move(held));
    }
    if (state.channelId)
        states.append(std::move(state));
    guild->voiceStates = std::move(states);
    return true;
}

// ---- notification settings ----

const NotifySetting *Servers::notifySetting(const QString &targetId) const
{
    return m_notifySettings.find(targetId);
}

NotificationLevel Servers::levelOf(const QString &channelId) const
{
    // A missing target and a missing setting both read as Inherit, so the fallbacks below need no
    // separate tests. With the channel on Inherit and the server on Nothing the result is Nothing;
    // with no settings at all it is All. Muting plays no part here.
    const auto levelFor = [&](const std::optional<QString> &targetId) {
        const NotifySetting *setting = targetId ? notifySetting(*targetId) : nullptr;
        return setting ? setting->level : NotificationLevel::Inherit;
    };
    NotificationLevel level = levelFor(channelId);
    if (level == NotificationLevel::Inherit)
        level = levelFor(guildOf(channelId));
    return level == NotificationLevel::Inherit ? NotificationLevel::All : level;
}

// Either mute is enough: a channel that is not muted itself still counts as muted when its server
// is.
bool Servers::muted(const QString &channelId) const
{
    if (const NotifySetting *own = notifySetting(channelId); own && own->muted())
        return true;
    const std::optional<QString> guildId = guildOf(channelId);
    const NotifySetting *server = guildId ? notifySetting(*guildId) : nullptr;
    return server && server->muted();
}

// The server comes from the caller instead of the index, so this also works for a channel the
// index does not know. A mute is tested first and beats any level: a muted channel set to All
// gives Nothing.
NotificationLevel Servers::alertLevel(const QString &channelId, const std::optional<QString> &guildId) const
{
    const NotifySetting *own = notifySetting(channelId);
    const NotifySetting *server = guildId ? notifySetting(*guildId) : nullptr;
    if ((own && own->muted()) || (server && server->muted()))
        return NotificationLevel::Nothing;
    NotificationLevel level = own ? own->level : NotificationLevel::Inherit;
    if (level == NotificationLevel::Inherit && server)
        level = server->level;
    return level == NotificationLevel::Inherit ? NotificationLevel::All : level;
}

// Muting alone does not hide mentions; only the level Nothing does. That is what lets
// hiddenAsMuted keep a muted channel with mentions in view.
qint64 Servers::mentionsShown(const Channel &channel) const
{
    return levelOf(channel.id) == NotificationLevel::Nothing ? 0 : channel.mentionCount;
}

bool Servers::showsUnread(const Channel &channel) const
{
    if (!channel.unread() || muted(channel.id))
        return false;
    return levelOf(channel.id) != NotificationLevel::Nothing;
}

QCoro::Task<> Servers::setNotify(QString targetId, NotificationLevel level,
                                 std::optional<QDateTime> mutedUntil)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("level"), wireName(level));
    // Without a time the key is left out of the request altogether instead of being sent as null.
    if (mutedUntil)
        body.insert(QStringLiteral("muted_until"), model::isoTime(*mutedUntil));
    const JsonBody request(body);
    QPointer self(this);
    const JsonValue answer = co_await m_root.api().put(routes::notifySetting(targetId), request);
    // What gets stored is the setting the backend answers with, not the values sent. A failed
    // request throws before this point and leaves the held setting unchanged.
    NotifySetting setting = NotifySetting::fromJson(answer);
    if (!self || m_root.isDisposed())
        co_return;
    m_notifySettings.insert(targetId, std::move(setting));
    Q_EMIT notifyChanged();
    m_root.notifyListeners();
}

// ---- sidebar ----

bool Servers::hidesMuted(const QString &guildId) const
{
    return m_root.preferences().hidesMuted(m_root.account().me().id, guildId);
}

void Servers::setHidesMuted(const QString &guildId, bool on)
{
    // Forgets a temporary reveal, so that switching hiding on takes effect at once. It comes
    // before the preference changes because listeners notified by that change may already ask
    // hiddenAsMuted.
    m_revealed.remove(guildId);
    // The preferences notify, and through them the store's listeners of preferences.
    m_root.preferences().setHidesMuted(m_root.account().me().id, guildId, on);
}

bool Servers::hiddenAsMuted(const QString &guildId, const Channel &channel) const
{
    if (!hidesMuted(guildId) || m_revealed.contains(guildId) || channel.kind != ChannelKind::Text)
        return false;
    // Only the channel's own mute hides it; a muted server does not hide its channels. The open
    // channel stays visible so that it does not vanish while it is being read.
    const NotifySetting *own = notifySetting(channel.id);
    return own && own->muted() && m_root.place().channelId() != channel.id
           && mentionsShown(channel) == 0;
}

void Servers::reveal(const QString &guildId)
{
    // remove() returns false when the id was not in the set, so this single test toggles it; fold
    // does the same for categories.
    if (!m_revealed.remove(guildId))
        m_revealed.insert(guildId);
    m_root.notifyListeners();
}

// The set holds category ids without their server and is kept in memory only; dropping a server
// does not clear it.
void Servers::fold(const QString &categoryId)
{
    if (!m_folded.remove(categoryId))
        m_folded.insert(categoryId);
    m_root.notifyListeners();
}

} // namespace tarvolin
