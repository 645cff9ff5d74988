// The servers the account is in: their views (channels, roles, voice states) in rail order, the
// member lists and expressions loaded for each, the notification settings of channels and
// servers, and the sidebar's folding and hiding of muted channels.
#pragma once

#include "api/models/expressions.h"
#include "api/models/guild_view.h"
#include "api/models/member.h"
#include "api/models/notify_setting.h"
#include "api/models/voice_state.h"
#include "state/ordered_hash.h"
#include "state/store/channel_index.h"
#include "state/store/members.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class Workspace;

class Servers : public QObject
{
    Q_OBJECT

public:
    explicit Servers(Workspace &root);

    const QStringList &guildOrder() const { return m_guildOrder; }
    const QHash<QString, GuildView> &guilds() const { return m_guilds; }
    const GuildView *guildView(const QString &guildId) const;
    // The server of a server channel.
    std::optional<QString> guildOf(const QString &channelId) const;
    // The held channel of a server.
    const Channel *channelIn(const QString &channelId) const;
    Channel *channelIn(const QString &channelId);
    static std::optional<QString> firstText(const GuildView *guild);

    // Member lists. Null when the server's list is not loaded.
    const QList<Member> *membersOf(const QString &guildId) const;
    const OrderedHash<MemberList> &members() const { return m_members; }
    const Member *member(const QString &guildId, const MessageId &accountId) const;
    QStringList myRoles(const QString &guildId) const;
    // 0xRRGGBB of the member's coloured role with the highest position.
    std::optional<qint64> roleColor(const QString &guildId, const MessageId &accountId) const;

    // Expressions; empty when not loaded.
    const Expressions &expressionsOf(const QString &guildId) const;
    const OrderedHash<Expressions> &expressions() const { return m_expressions; }

    // Per-server caches. A refresh asked for while a load runs runs once after it.
    [[nodiscard]] QCoro::Task<> loadMembers(QString guildId, bool again = false);
    [[nodiscard]] QCoro::Task<> loadExpressions(QString guildId, bool again = false);
    // Fetches the server again; a 404 drops it, other failures reach the caller.
    [[nodiscard]] QCoro::Task<> reloadGuild(QString guildId);
    // Forgets the server, its messages and its members, and moves the place off it.
    void dropGuild(const QString &guildId);

    // Notification settings.
    const OrderedHash<NotifySetting> &notifySettings() const { return m_notifySettings; }
    const NotifySetting *notifySetting(const QString &targetId) const;
    // The level that applies: the channel's, else its server's; never "inherit".
    NotificationLevel levelOf(const QString &channelId) const;
    bool muted(const QString &channelId) const;
    // How a new message in the channel, of the server `guildId` when it has one, may alert:
    // Nothing when the channel or its server is muted, else the level that applies.
    NotificationLevel alertLevel(const QString &channelId, const std::optional<QString> &guildId) const;
    qint64 mentionsShown(const Channel &channel) const;
    bool showsUnread(const Channel &channel) const;
    // The notification level of a channel or server, muted until `mutedUntil` when given.
    [[nodiscard]] QCoro::Task<> setNotify(QString targetId, NotificationLevel level,
                                          std::optional<QDateTime> mutedUntil = std::nullopt);

    // Hiding muted channels and folding categories in the sidebar.
    bool hidesMuted(const QString &guildId) const;
    void setHidesMuted(const QString &guildId, bool on);
    bool hiddenAsMuted(const QString &guildId, const Channel &channel) const;
    // Shows or hides again the muted channels of a server that hides them, for now.
    void reveal(const QString &guildId);
    void fold(const QString &categoryId);
    const QSet<QString> &folded() const { return m_folded; }
    const QSet<QString> &revealed() const { return m_revealed; }

    // Events.
    // `channelGuilds` names the server of each channel of `guilds`.
    void applyReady(QList<GuildView> guilds, QList<NotifySetting> notifications,
                    ChannelIndex channelGuilds);
    void onGuildChanged(const JsonValue &d);
    void onGuildGone(const JsonValue &d);
    void onExpressionsUpdate(const JsonValue &d);
    void onNotifyUpdate(const JsonValue &d);
    // A voice state in a server; false when the state is of a private call.
    bool applyVoiceState(VoiceState &state);

Q_SIGNALS:
    // The server's member list was loaded or loaded again.
    void membersChanged(const QString &guildId);
    // The server's emoji, stickers or sounds were loaded, loaded again or forgotten.
    void expressionsChanged(const QString &guildId);
    // Servers came, went or were read again: their names and channels may all have changed.
    void guildsChanged();
    // A notification setting changed: any channel's muted state may have.
    void notifyChanged();

private:
    // Which coalesced loads of a per-server cache run and which must run once more.
    struct LoadQueue
    {
        QSet<QString> loading;
        QSet<QString> again;
    };

    // The shared body of loadMembers and loadExpressions.
    template<typename Value, typename Read>
    [[nodiscard]] QCoro::Task<> loadCached(OrderedHash<Value> &cache, LoadQueue &queue,
                                           QString guildId, bool again, QString path, Read read);

    Workspace &m_root;
    QStringList m_guildOrder;
    QHash<QString, GuildView> m_guilds;
    ChannelIndex m_channelGuilds;
    OrderedHash<MemberList> m_members;
    OrderedHash<Expressions> m_expressions;
    OrderedHash<NotifySetting> m_notifySettings;
    LoadQueue m_memberLoads;
    LoadQueue m_expressionLoads;
    QSet<QString> m_folded;     // category ids
    QSet<QString> m_revealed;   // server ids
};

} // namespace tarvolin
