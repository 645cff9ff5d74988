#include "ui/quick_switcher/switcher_places.h"

#include "l10n/l10n.h"
#include "state/workspace.h"

#include <QPointer>
#include <QSet>

namespace {

// The open actions take everything by value: a list rebuilt while one runs must not pull its
// state away.
QCoro::Task<> openConversation(QPointer<Workspace> store, QString channelId)
{
    if (store && !store->isDisposed())
        store->place().openHome(channelId);
    co_return;
}

QCoro::Task<> openServerChannel(QPointer<Workspace> store, QString guildId, QString channelId)
{
    if (!store || store->isDisposed())
        co_return;
    Workspace::Batch batch(*store);
    store->place().openGuild(guildId);
    store->place().openChannel(channelId);
}

QCoro::Task<> openFriend(QPointer<Workspace> store, QString accountId)
{
    if (store && !store->isDisposed())
        co_await store->place().openDm(accountId);
}

SwitcherPlace channelPlace(const Workspace &workspace, const Channel &channel, QString icon, QString detail,
                           std::function<QCoro::Task<>()> open)
{
    const Servers &servers = workspace.servers();
    return SwitcherPlace(channel.id, std::move(icon), channel.name, std::move(detail), servers.showsUnread(channel),
                         servers.muted(channel.id), int(servers.mentionsShown(channel)), std::move(open));
}

}  // namespace

QList<SwitcherPlace> switcherPlaces(Workspace &workspace)
{
    const L10n &l10n = L10n::of();
    const QPointer<Workspace> store(&workspace);
    const QString myId = workspace.account().me().id;
    QList<SwitcherPlace> places;

    // Anyone with a one-to-one conversation, of any state, is reached through it.
    QSet<QString> talkedTo;
    const QString direct = l10n.pick(u"Direct messages", u"Личные сообщения");
    const QString group = l10n.pick(u"Group", u"Группа");
    for (const Conversation &conversation : workspace.conversations().list()) {
        if (!conversation.group) {
            if (const Member *other = conversation.other(myId))
                talkedTo.insert(other->accountId);
        }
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
        if (relationship.kind != RelationshipKind::Friend || talkedTo.contains(relationship.member.accountId))
            continue;
        const QString friendId = relationship.member.accountId;
        places.append(SwitcherPlace(std::nullopt, QStringLiteral("user"), relationship.member.displayName,
                                    QLatin1Char('@') + relationship.member.username, false, false, 0,
                                    [store, friendId] { return openFriend(store, friendId); }));
    }
    return places;
}
