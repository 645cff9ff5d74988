/*
 * Gathers the places the quick switcher can go to and keeps them current while the store changes.
 * switcherPlaces builds the full list; SwitcherPlaceList holds it with an index from channel id to
 * row. New counts and moved conversations are patched into the held list, while other changes mark
 * it stale, and the next places() call rebuilds it. While it is stale the patching slots do
 * nothing and send no signal, so a listener has to answer changed() by calling places() to keep
 * hearing of them.
 */
#include "ui/quick_switcher/switcher_places.h"

#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace tarvolin {

namespace {

// The open actions take everything by value: a list rebuilt while one runs must not pull its
// state away.
QCoro::Task<> openConversation(QPointer<Workspace> store, QString channelId)
{
    // Checked when the action runs, not when it was made: the workspace may have been disposed of
    // or deleted in between.
    if (store && !store->isDisposed())
        store->place().openHome(channelId);
    co_return;
}

QCoro::Task<> openServerChannel(QPointer<Workspace> store, QString guildId, QString channelId)
{
    if (!store || store->isDisposed())
        co_return;
    // The batch lives until the function ends, so both steps, the server and then its channel,
    // fall inside it.
    Workspace::Batch batch(*store);
    store->place().openGuild(guildId);
    store->place().openChannel(channelId);
}

// The one action that waits. Nothing touches the store after the wait, so no second check is
// needed.
QCoro::Task<> openFriend(QPointer<Workspace> store, QString accountId)
{
    if (store && !store->isDisposed())
        co_await store->place().openDm(accountId);
}

// Serves conversations and server channels alike. The unread, muted and mention values are read as
// in takeCounts, and the two must agree, or a row would change its look on the first recount.
SwitcherPlace channelPlace(const Workspace &workspace, const Channel &channel, QString icon, QString detail,
                           std::function<QCoro::Task<>()> open)
{
    const Servers &servers = workspace.servers();
    return SwitcherPlace(channel.id, std::move(icon), channel.name, std::move(detail), servers.showsUnread(channel),
                         servers.muted(channel.id), int(servers.mentionsShown(channel)), std::move(open));
}

}  // namespace

SwitcherPlaceList::SwitcherPlaceList(Workspace &workspace, QObject *parent)
    : QObject(parent), m_workspace(&workspace)
{
    // Signals that can change which places exist lead to a rebuild; moves and counts are patched
    // in place.
    connect(&workspace.conversations(), &Conversations::changed, this, &SwitcherPlaceList::readAgain);
    connect(&workspace.conversations(), &Conversations::moved, this, &SwitcherPlaceList::move);
    connect(&workspace.servers(), &Servers::guildsChanged, this, &SwitcherPlaceList::readAgain);
    connect(&workspace.servers(), &Servers::notifyChanged, this, &SwitcherPlaceList::recountAll);
    connect(&workspace.people(), &People::relationshipsChanged, this, &SwitcherPlaceList::readAgain);
    connect(&workspace.messages(), &Messages::countsChanged, this, &SwitcherPlaceList::recount);
}

// Several changes between two calls cost one rebuild. Once the workspace is gone the last list is
// returned as it was. The reference is to the held list, whose rows later signals and calls may
// change.
const QList<SwitcherPlace> &SwitcherPlaceList::places()
{
    if (m_stale && m_workspace && !m_workspace->isDisposed()) {
        m_places = switcherPlaces(*m_workspace);
        m_rows.clear();
        m_rows.reserve(m_places.size());
        for (qsizetype row = 0; row < m_places.size(); ++row) {
            // Friends without a conversation have no channel id and stay out of the index, so
            // recount and move cannot reach them.
            if (m_places[row].id)
                m_rows.insert(*m_places[row].id, row);
        }
        m_stale = false;
    }
    return m_places;
}

void SwitcherPlaceList::readAgain()
{
    m_stale = true;
    Q_EMIT changed();
}

// False, with the row left as it was, for a place without a channel id or whose channel the store
// does not hold. Callers check m_workspace first.
bool SwitcherPlaceList::takeCounts(qsizetype row)
{
    SwitcherPlace &place = m_places[row];
    const Channel *channel = place.id ? m_workspace->heldChannel(*place.id) : nullptr;
    if (!channel)
        return false;
    const Servers &servers = m_workspace->servers();
    place.unread = servers.showsUnread(*channel);
    place.muted = servers.muted(channel->id);
    place.mentions = int(servers.mentionsShown(*channel));
    return true;
}

void SwitcherPlaceList::recount(const QString &channelId)
{
    // A stale list needs no patching: its rebuild reads the counts afresh.
    if (m_stale || !m_workspace)
        return;
    const auto row = m_rows.constFind(channelId);
    if (row != m_rows.cend() && takeCounts(*row))
        Q_EMIT changed();
}

void SwitcherPlaceList::recountAll()
{
    if (m_stale || !m_workspace)
        return;
    for (qsizetype row = 0; row < m_places.size(); ++row)
        takeCounts(row);
    // One signal for the whole pass, sent even when no count came out different.
    Q_EMIT changed();
}

void SwitcherPlaceList::move(const QString &channelId)
{
    if (m_stale || !m_workspace)
        return;
    const auto from = m_rows.constFind(channelId);
    // A conversation not listed so far, such as a request just accepted, has no row to move, so
    // the list is rebuilt.
    if (from == m_rows.cend()) {
        readAgain();
        return;
    }
    // The conversations come first, in list order without the requests: the new place is the
    // number of those before it, counted from the top, where a moved conversation usually lands.
    qsizetype to = 0;
    for (const Conversation &conversation : m_workspace->conversations().list()) {
        if (conversation.channel.id == channelId)
            break;
        if (conversation.state != ConversationState::Request)
            ++to;
    }
    // Copied out, because the inserts below overwrite the value this iterator points at.
    const qsizetype was = *from;
    // Already in place, so just its counts are read again.
    if (to >= m_places.size() || to == was) {
        recount(channelId);
        return;
    }
    m_places.move(was, to);
    // Only the rows between the two positions have shifted: a move from 2 to 0 renumbers 0, 1 and
    // 2. They are conversations, which all have an id to read.
    for (qsizetype row = std::min(was, to); row <= std::max(was, to); ++row)
        m_rows.insert(*m_places[row].id, row);
    takeCounts(to);
    Q_EMIT changed();
}

// Conversations first, then the servers' text channels, then the remaining friends. move() counts
// on the conversations leading, in the store's order and without the requests.
QList<SwitcherPlace> switcherPlaces(Workspace &workspace)
{
    const L10n &l10n = L10n::of();
    const QPointer<Workspace> store(&workspace);
    const QString myId = workspace.account().me().id;
    QList<SwitcherPlace> places;

    // Anyone with a one-to-one conversation, of any state, is reached through it.
    QSet<QString> talkedTo;
    const QString direct = l10n.directMessages();
    const QString group = l10n.group();
    for (const Conversation &conversation : workspace.conversations().list()) {
        if (!conversation.group) {
            if (const Member *other = conversation.other(myId))
                talkedTo.insert(other->accountId.text());
        }
        // Comes after the talkedTo step, so a friend whose conversation is still a request gets
        // neither a conversation row nor a friend row.
        if (conversation.state == ConversationState::Request)
            continue;
        const QString id = conversation.channel.id;
        places.append(channelPlace(workspace, conversation.channel,
                                   conversation.group ? QStringLiteral("users") : QStringLiteral("chat"),
                                   conversation.group ? group : direct,
                                   [store, id] { return openConversation(store, id); }));
    }

    const Servers &servers = workspace.servers();
    for (const QString &guildId : servers.guildOrder()) {
        const GuildView *view = servers.guildView(guildId);
        // A server in the order without a view to read is left out.
        if (!view)
            continue;
        for (const Channel &channel : view->channels) {
            if (channel.kind != ChannelKind::Text)
                continue;
            const QString id = channel.id;
            places.append(channelPlace(workspace, channel, QStringLiteral("hash"), view->guild.name,
                                       [store, guildId, id] { return openServerChannel(store, guildId, id); }));
        }
    }

    for (const auto &[accountId, relationship] : workspace.people().relationships()) {
        if (relationship.kind != RelationshipKind::Friend || talkedTo.contains(accountId))
            continue;
        const QString friendId = accountId;
        // No channel id yet, hence no counts; the open action goes by the account id instead.
        places.append(SwitcherPlace(std::nullopt, QStringLiteral("user"), relationship.member.displayName,
                                    QLatin1Char('@') + relationship.member.username, false, false, 0,
                                    [store, friendId] { return openFriend(store, friendId); }));
    }
    return places;
}

} // namespace tarvolin
