// The one store of a signed-in account: its servers, people, conversations, messages, voice and
// the user's place in the app, kept in step with the gateway's events. Screens read it and
// rebuild when it notifies through changed().
#pragma once

#include "api/gateway.h"
#include "api/models/conversation.h"
#include "api/models/expressions.h"
#include "api/models/guild_view.h"
#include "api/models/me.h"
#include "api/models/message.h"
#include "api/models/notify_setting.h"
#include "api/models/presence.h"
#include "api/models/relationship.h"
#include "api/models/voice_state.h"
#include "state/draft.h"
#include "state/invite_links.h"
#include "state/ordered_hash.h"
#include "state/sound_play.h"
#include "state/upload.h"
#include "state/workspace_calls.h"
#include "state/workspace_services.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

class Api;
class Preferences;
struct ReadySnapshot;

// The store's own timers; tests shorten them.
struct WorkspaceTiming
{
    std::chrono::milliseconds ring = std::chrono::seconds(30);      // an unanswered call rings
    std::chrono::milliseconds typing = std::chrono::seconds(8);     // a typing notice shows
    std::chrono::milliseconds sessions = std::chrono::milliseconds(100);   // team changes settle
    std::chrono::milliseconds shared = std::chrono::seconds(30);    // what is shared with a person
    std::chrono::milliseconds drafts = std::chrono::milliseconds(500);     // edits settle, then stored
};

class Workspace : public QObject
{
    Q_OBJECT

public:
    // The pending jump of the chat view to one message.
    struct Jump
    {
        QString channelId;
        QString messageId;
    };

    // Keeps the api, gateway and preferences, which outlive the store, and listens to the gateway
    // and the preferences. Nothing is requested before READY.
    Workspace(Api &api, Gateway &gateway, Me me, Preferences &preferences, WorkspaceTiming timing = {},
              QObject *parent = nullptr);
    ~Workspace() override;

    // Stops the timers and the services and ends every notification for good.
    void dispose();
    bool isDisposed() const { return m_disposed; }
    // Emits changed() unless disposed; inside one change, once at its end.
    void notifyListeners();

    // Hooks the shell sets; one that is not set is skipped.
    std::function<void(std::optional<QString> page)> openSettings;
    std::function<QCoro::Task<>(QString channelId)> joinVoice;
    // The remote accounts in the media room of a channel; none when the voice engine is not in it.
    std::function<std::optional<QStringList>(const QString &channelId)> accountsInRoom;
    std::function<void(QString channelId, QString actorId, std::optional<QString> gameId,
                       QString id)>
        onRoomGame;
    std::function<std::optional<QString>(const QString &gameId)> teamName;

    // The services of the game, team, partner and GIF features, each filled by its feature.
    WorkspaceServices services;

    // The account.
    const Me &me() const { return m_me; }
    const QSet<QString> &features() const { return m_features; }
    bool partnersOn() const;
    bool feedbackOn() const;
    bool showcaseOn() const;
    bool firstStepsOn() const;
    bool reviewsOn() const;
    const std::optional<QString> &gifKey() const { return m_gifKey; }
    // True from the first READY on.
    bool loaded() const { return m_loaded; }

    // Servers and people.
    const QStringList &guildOrder() const { return m_guildOrder; }
    const QHash<QString, GuildView> &guilds() const { return m_guilds; }
    const OrderedHash<QList<Member>> &members() const { return m_members; }
    const QHash<QString, Presence> &presences() const { return m_presences; }
    const OrderedHash<Relationship> &relationships() const { return m_relationships; }
    // Newest last message first.
    const QList<Conversation> &conversations() const { return m_conversations; }
    const OrderedHash<NotifySetting> &notifySettings() const { return m_notifySettings; }
    const QList<VoiceState> &calls() const { return m_calls; }
    const OrderedHash<Expressions> &expressions() const { return m_expressions; }

    // Messages and activity.
    const QHash<QString, QList<Message>> &messages() const { return m_messages; }
    const QHash<QString, bool> &hasMore() const { return m_hasMore; }
    const QHash<QString, SoundPlay> &plays() const { return m_plays; }
    // The private call that rings for the account.
    const std::optional<QString> &ringing() const { return m_ringing; }
    // Ends the ring; the shell calls it when the user answers.
    void stopRinging();

    // The place in the app.
    bool home() const { return m_home; }
    const std::optional<QString> &guildId() const { return m_guildId; }
    const std::optional<QString> &channelId() const { return m_channelId; }
    bool requestsShown() const { return m_requestsShown; }
    bool savedShown() const { return m_savedShown; }
    bool findTeamsShown() const { return m_findTeamsShown; }
    bool serverGamesShown() const { return m_serverGamesShown; }
    const std::optional<QString> &sessionId() const { return m_sessionId; }
    bool roomChat() const { return m_roomChat; }
    bool teamRoomShown() const { return m_teamRoomShown; }
    const std::optional<Channel> &teamRoom() const { return m_teamRoom; }
    // Up to three channels last arrived at, newest first.
    const QStringList &recentChannels() const { return m_recentChannels; }
    // For a channel unread at arrival, the last message read before it.
    const QHash<QString, QString> &readMarks() const { return m_readMarks; }
    const std::optional<Jump> &jumpTarget() const { return m_jumpTarget; }
    // The chat view took the jump.
    void clearJumpTarget() { m_jumpTarget.reset(); }

    // Opening places; each notifies once.
    // Home, with the conversation of `channelId` open when given.
    void openHome(std::optional<QString> channelId = std::nullopt);
    // A channel of the current server, a conversation on home, or a voice channel of any server;
    // `chat` also shows a voice room's text chat.
    void openChannel(const QString &channelId, bool chat = false);
    void showRoomChat(bool show);
    // A held server, on its first text channel.
    void openGuild(const QString &guildId);
    // The direct conversation with the account, made on the server when there is none.
    QCoro::Task<> openDm(QString accountId);
    // Any channel or conversation, switching server when needed; an unknown id does nothing.
    void openPlace(const QString &channelId);
    void openSaved();
    void openRequests();
    void openFindTeams();
    void openServerGames();
    void openSession(const QString &sessionId);
    // Opens the place of the message and leaves the jump to it for the chat view.
    void goToMessage(const QString &channelId, const QString &messageId);
    // The place to go back to: the newest recent channel other than the open one that still
    // exists.
    std::optional<QString> back() const;

    // Views computed on each call.
    const GuildView *guild() const;
    std::optional<Channel> channel() const;
    const Conversation *conversation() const;
    std::optional<Channel> channelById(const QString &id) const;
    QList<VoiceState> voiceIn(const QString &channelId) const;
    const Member *member(const QString &guildId, const QString &accountId) const;
    QStringList myRoles(const QString &guildId) const;
    // The level that applies: the channel's, else its server's; never "inherit".
    QString levelOf(const QString &channelId) const;
    bool muted(const QString &channelId) const;
    bool callsMe(const Message &message) const;
    // Account ids typing in the channel now, in the order they started.
    QStringList typingIn(const QString &channelId) const;
    // The name to show for an account; "…" when the store knows it nowhere.
    QString nameOf(const QString &accountId) const;
    std::optional<Channel> voiceChannelOf(const QString &accountId) const;
    // 0xRRGGBB of the member's coloured role with the highest position.
    std::optional<qint64> roleColor(const QString &guildId, const QString &accountId) const;
    // The presence's status, "mobile" when online on a phone, "offline" when unknown.
    QString statusOf(const QString &accountId) const;
    qint64 mentionsShown(const Channel &channel) const;
    bool showsUnread(const Channel &channel) const;
    // Empty when not loaded.
    const Expressions &expressionsOf(const QString &guildId) const;
    // Who may be mentioned where the user is: the open conversation's members, else the
    // current server's loaded members.
    QList<Member> authorsHere() const;
    // The conversations waiting for acceptance, in list order.
    QList<Conversation> requests() const
    {
        QList<Conversation> waiting;
        std::copy_if(m_conversations.cbegin(), m_conversations.cend(), std::back_inserter(waiting),
                     [](const Conversation &c) { return c.state == u"request"; });
        return waiting;
    }
    qsizetype incoming() const;
    bool homeUnread() const;

    // Hiding muted channels and folding categories in the sidebar.
    bool hidesMuted(const QString &guildId) const;
    void setHidesMuted(const QString &guildId, bool on);
    bool hiddenAsMuted(const QString &guildId, const Channel &channel) const;
    // Shows or hides again the muted channels of a server that hides them, for now.
    void reveal(const QString &guildId);
    void fold(const QString &categoryId);
    const QSet<QString> &folded() const { return m_folded; }
    const QSet<QString> &revealed() const { return m_revealed; }

    // History and read marks.
    // Loads the newest page of a channel, keeping the copies still under delivery after it and
    // the messages that arrived meanwhile; `older` loads the page before the oldest one held.
    QCoro::Task<> loadHistory(QString channelId, bool older = false);
    // Marks the channel read here and on the server; does not notify.
    void markRead(const QString &channelId);

    // Per-server caches. A refresh asked for while a load runs runs once after it.
    QCoro::Task<> loadMembers(QString guildId, bool again = false);
    QCoro::Task<> loadExpressions(QString guildId, bool again = false);

    // Server administration. Each call lets its request's failure reach the caller and changes
    // nothing before the request succeeded. "Reloads" means the server is fetched again
    // afterwards: a refusal of that reload is swallowed (a 404 drops the server), a transport
    // failure reaches the caller. "Refreshes" loads the server's expressions again and fails the
    // call when that load fails.
    // Creates a server, from a built-in template or a server file's content when given, reloads
    // and opens it; gives its id.
    QCoro::Task<QString> createGuild(QString name,
                                     std::optional<QString> templateKey = std::nullopt,
                                     std::optional<JsonValue> templateData = std::nullopt);
    QCoro::Task<> updateGuild(QString guildId, GuildChanges changes);
    // `kind` is "icon" or "cover"; no bytes removes the picture.
    QCoro::Task<> setGuildPicture(QString guildId, QString kind, std::optional<QByteArray> bytes,
                                  std::optional<Crop> crop = std::nullopt);
    // Both drop the server from the store.
    QCoro::Task<> deleteGuild(QString guildId);
    QCoro::Task<> leaveGuild(QString guildId);
    QCoro::Task<> transferGuild(QString guildId, QString accountId);
    // The built-in templates and a server's export, each as the server sent it.
    QCoro::Task<QList<JsonValue>> serverTemplates();
    QCoro::Task<JsonValue> exportGuild(QString guildId);
    // Creates the role when no id is given; reloads and gives the role as saved.
    QCoro::Task<Role> saveRole(QString guildId, std::optional<QString> roleId, QString name,
                               QSet<QString> permissions,
                               std::optional<qint64> color = std::nullopt);
    QCoro::Task<> deleteRole(QString guildId, QString roleId);
    QCoro::Task<> setMemberRoles(QString guildId, QString accountId, QStringList roleIds);
    // Creates the channel when no id is given; the channel screens compose the body.
    QCoro::Task<> saveChannel(QString guildId, std::optional<QString> channelId,
                              OrderedJsonObject body);
    QCoro::Task<> deleteChannel(QString guildId, QString channelId);
    // No channel disconnects; the voice states arrive through the gateway.
    QCoro::Task<> moveVoice(QString guildId, QString accountId, std::optional<QString> channelId);
    QCoro::Task<Invite> createInvite(QString guildId,
                                     std::optional<QString> channelId = std::nullopt,
                                     InviteOptions options = {});
    QCoro::Task<QList<Invite>> invites(QString guildId);
    QCoro::Task<> revokeInvite(QString code);
    QCoro::Task<InvitePreview> previewInvite(QString linkOrCode);
    // Joins through an invite, reloads and opens the server; gives the invite's channel, if any.
    QCoro::Task<std::optional<QString>> join(QString linkOrCode);
    QString inviteLink(const QString &code) const;
    static QString inviteCode(const QString &text);
    // The code of the first invite link to the site or the default server in a text.
    std::optional<QString> inviteIn(const QString &text) const;
    QCoro::Task<QList<Ban>> bans(QString guildId);
    QCoro::Task<> unban(QString guildId, QString accountId);
    QCoro::Task<> ban(QString guildId, QString accountId, QString reason);
    QCoro::Task<> kick(QString guildId, QString accountId, QString reason);
    // 0 seconds with an empty reason lifts a time-out.
    QCoro::Task<> timeout(QString guildId, QString accountId, qint64 seconds, QString reason);
    QCoro::Task<QList<AuditEntry>> audit(QString guildId);
    // `target` names what is reported, in the order given; an empty comment is not sent.
    QCoro::Task<> report(QString kind, QList<std::pair<QString, QString>> target, QString comment,
                         QString reason);
    // Server emoji, stickers and sounds; each write refreshes the server's expressions.
    QCoro::Task<> createEmoji(QString guildId, QByteArray bytes, QString name, Crop crop);
    QCoro::Task<> renameEmoji(QString guildId, QString emojiId, QString name);
    QCoro::Task<> deleteEmoji(QString guildId, QString emojiId);
    QCoro::Task<> createSticker(QString guildId, QByteArray bytes, QString name, QString emoji,
                                Crop crop);
    QCoro::Task<> updateSticker(QString guildId, QString stickerId, QString name, QString emoji);
    QCoro::Task<> deleteSticker(QString guildId, QString stickerId);
    // Uploads a sound file once and gives its upload id with the server's analysis, from which
    // createSound makes the sound without a second upload.
    QCoro::Task<std::pair<QString, SoundProbe>> probeSound(QString guildId, QByteArray bytes);
    QCoro::Task<> createSound(QString guildId, QString uploadId, QString name, QString emoji,
                              qint64 startMs, qint64 endMs);
    QCoro::Task<> updateSound(QString guildId, QString soundId, QString name, QString emoji);
    QCoro::Task<> deleteSound(QString guildId, QString soundId);
    // Puts the bytes where the server says and gives the upload's id.
    QCoro::Task<QString> uploadImage(QByteArray bytes);
    // The notification level of a channel or server, muted until `mutedUntil` when given.
    QCoro::Task<> setNotify(QString targetId, QString level,
                            std::optional<QDateTime> mutedUntil = std::nullopt);

    // People, profile and account. Failures reach the caller; nothing local changes before the
    // request succeeded. The profile calls take the account the server answers with and notify.
    // Who an account is, from the places the store knows people; none when it knows it nowhere.
    std::optional<Member> person(const QString &accountId) const;
    // What the account shares with a person; one request answers for a while, a failed one for
    // nobody else.
    QCoro::Task<PersonShared> shared(QString accountId);
    // `kind` is "friend" (add or accept) or "blocked".
    QCoro::Task<> setRelationship(QString accountId, QString kind);
    QCoro::Task<> removeRelationship(QString accountId);
    // By user name, with or without a leading at sign; gives the outgoing request.
    QCoro::Task<Relationship> addFriend(QString username);
    QCoro::Task<> answerRequest(QString channelId, bool accept);
    // Group conversations. Creating one opens it; the other changes reload the conversations.
    QCoro::Task<> createGroup(QStringList recipientIds, QString name);
    QCoro::Task<> addToGroup(QString channelId, QString accountId);
    // Removing the account itself leaves the group.
    QCoro::Task<> removeFromGroup(QString channelId, QString accountId);
    QCoro::Task<> renameGroup(QString channelId, QString name);
    QCoro::Task<> transferGroup(QString channelId, QString accountId);
    QCoro::Task<> setGroupIcon(QString channelId, QByteArray bytes,
                               std::optional<Crop> crop = std::nullopt);
    QCoro::Task<> setLook(LookChanges changes);
    QCoro::Task<> rename(QString displayName);
    // No bytes removes the avatar.
    QCoro::Task<> setAvatar(std::optional<QByteArray> bytes,
                            std::optional<Crop> crop = std::nullopt);
    // The account's picture and profile in one server; these reload its member list.
    QCoro::Task<> setGuildAvatar(QString guildId, std::optional<QByteArray> bytes,
                                 std::optional<Crop> crop = std::nullopt);
    QCoro::Task<> setGuildProfile(QString guildId, QString bio, QString nick);
    QCoro::Task<Showcase> saveShowcase(Showcase showcase);
    QCoro::Task<Showcase> myShowcase();
    // Each keeps the other half of the presence as the account has it.
    QCoro::Task<> setStatus(QString status);
    QCoro::Task<> setCustomStatus(std::optional<CustomStatus> customStatus,
                                  std::optional<QString> activity);
    QCoro::Task<> setPrivacy(PrivacyChanges changes);
    QCoro::Task<> setIntro(QString state);
    QCoro::Task<QList<Device>> devices();
    QCoro::Task<> endSession(QString sessionId);
    // The account's data as indented JSON text, for saving to a file.
    QCoro::Task<QByteArray> archive();
    // Linking a Discord account: open the address, then poll the state until it answers true.
    QCoro::Task<DiscordStart> startDiscordLink();
    QCoro::Task<bool> discordLinked(QString state);
    QCoro::Task<> unlinkDiscord();

    // Sending, history, drafts and message actions
    // Shows a pending copy at once, uploads the files, posts the message and puts the server's
    // copy in its place. Fails with the ApiError when the message is refused (copy removed);
    // other failures keep the copy as failed for retry().
    QCoro::Task<> send(QString channelId, QString text, QList<Upload> files = {},
                       std::optional<QString> replyTo = std::nullopt,
                       std::optional<ServerSticker> sticker = std::nullopt);
    // Delivers a failed copy again under its nonce; files already uploaded are not sent again.
    QCoro::Task<> retry(Message message);
    // Tells the others in the channel that the user is typing.
    void typing(const QString &channelId);

    // Oldest change first; an empty draft is never held.
    const OrderedHash<Draft> &drafts() const { return m_drafts; }
    // Records the composer state of a channel; an empty draft removes it. Stored after a pause.
    void keepDraft(const QString &channelId, Draft draft);
    // Whether a sidebar marks the place: never the open channel, never a channel that is gone.
    bool hasDraft(const QString &channelId) const;

    // Where a search looks; each limit applies only when given.
    struct SearchScope
    {
        std::optional<QString> authorId;
        std::optional<QString> before;
        std::optional<QString> channelId;
        std::optional<QString> guildId;
    };

    // Each changes the store only after the server has agreed; failures reach the caller.
    QCoro::Task<> edit(Message message, QString text);
    QCoro::Task<> remove(Message message);
    // Sets the flag on the store's copy, which the chat shows; a caller with a copy of its own
    // (the pin list) sets it there.
    QCoro::Task<> pin(Message message, bool pinned);
    QCoro::Task<QList<Message>> pins(QString channelId);
    // Adds the reaction, or takes it back when the account has reacted so; the message changes
    // when the gateway reports it.
    QCoro::Task<> react(Message message, QString emoji);
    QCoro::Task<> unreact(Message message, QString emoji, QString accountId);
    // Who reacted so; asked again only when the reaction's count has changed.
    QCoro::Task<QList<Member>> reactionPeople(Message message, QString emoji);
    QCoro::Task<QList<Message>> search(QString query, SearchScope scope = {});
    // Forwards to each target; `comment` goes along when it is not blank.
    QCoro::Task<> forward(Message message, QStringList channelIds, QString comment);
    // Sends a text to a person's direct conversation, made when needed; no pending copy.
    QCoro::Task<> sendTo(QString accountId, QString text);

Q_SIGNALS:
    void changed();
    // A new message worth an alert.
    void alerts(const Message &message);

private:
    friend class WorkspaceFixture;

    // Holds notifications back until the outermost change ends, then sends at most one.
    class Batch
    {
    public:
        explicit Batch(Workspace &store) : m_store(store) { ++m_store.m_batchDepth; }
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Workspace &m_store;
    };

    // Which coalesced loads of a per-server cache run and which must run once more.
    struct LoadQueue
    {
        QSet<QString> loading;
        QSet<QString> again;
    };

    // Events: the dispatcher and one handler per row of its table.
    void on(const GatewayEvent &event);
    bool hasFeature(QStringView name) const;
    void onInviteChanged(const JsonValue &d);
    void onPartnerChanged(const JsonValue &d);
    void onPartnerRevoked(const JsonValue &d);
    void onGamePickStarted(const JsonValue &d);
    void onSessionChanged(const JsonValue &d);
    void onCatalogArrived(const JsonValue &d);
    void onReady(const JsonValue &d);
    void onMessageCreate(const JsonValue &d);
    void onMessageUpdate(const JsonValue &d);
    void onMessageDelete(const JsonValue &d);
    void onMessagePin(const JsonValue &d);
    void onReactionAdd(const JsonValue &d);
    void onReactionRemove(const JsonValue &d);
    void onTypingStart(const JsonValue &d);
    void onRead(const JsonValue &d);
    void onGuildChanged(const JsonValue &d);
    void onGuildGone(const JsonValue &d);
    void onExpressionsUpdate(const JsonValue &d);
    void soundPlayed(const JsonValue &d);
    void onSoundStop(const JsonValue &d);
    void onRelationshipUpdate(const JsonValue &d);
    void onPrivateChannelUpdate(const JsonValue &d);
    void onPrivateChannelDelete(const JsonValue &d);
    void onNotifyUpdate(const JsonValue &d);
    void onPresenceUpdate(const JsonValue &d);
    void onVoiceStateUpdate(const JsonValue &d);
    void onReaction(const JsonValue &d, bool add);
    void onSessionsSettled();

    // READY.
    void applyReady(ReadySnapshot snapshot);
    void keepPlace();

    // Steps shared by events and the calls of the store.
    QCoro::Task<> reloadGuild(QString guildId);
    void dropGuild(const QString &guildId);
    QCoro::Task<> reloadConversations();
    void sortConversations();
    Message *find(const QString &channelId, const QString &messageId);
    void reacted(Message &message, const QString &emoji, bool mine, bool add);
    void soundStopped(const QString &accountId);
    void called(VoiceState state);
    // Writes the account's presence and takes the account the server answers with.
    QCoro::Task<> presence(QString status, std::optional<CustomStatus> customStatus,
                           std::optional<QString> activity);

    // Messages.
    void created(Message message);
    bool worthAlert(const Message &message) const;
    bool isConversation(const QString &channelId) const;

    // Lookups.
    // A channel the store holds: the team room, a conversation's or a server's.
    const Channel *heldChannel(const QString &id) const;
    Channel *heldChannel(const QString &id);
    template<typename Self>
    static auto heldChannelOf(Self &self, const QString &id) -> decltype(&*self.m_teamRoom);
    std::optional<QString> guildOf(const QString &channelId) const;
    const NotifySetting *notifySetting(const QString &targetId) const;
    void indexChannels(const QString &guildId, const GuildView &view);
    void unindexChannels(const QString &guildId, const GuildView &view);

    // Navigation.
    enum class Page { None, Requests, Saved, FindTeams };
    // Home on one of its pages, with nothing open.
    void openHomePage(Page page);
    // Hides every special page.
    void clearPages();
    void arrive(const std::optional<QString> &channelId);
    // Starts loading a channel's history unless it has a list, ignoring failures.
    void loadHistoryOnce(const QString &channelId);
    static std::optional<QString> firstText(const GuildView *guild);

    // The shared body of loadMembers and loadExpressions.
    template<typename Value, typename Read>
    QCoro::Task<> loadCached(OrderedHash<Value> &cache, LoadQueue &queue, QString guildId,
                             bool again, QString path, Read read);

    Api &m_api;
    Gateway &m_gateway;
    Preferences &m_preferences;
    const WorkspaceTiming m_timing;
    QMetaObject::Connection m_sub;
    QMetaObject::Connection m_statusSub;
    QMetaObject::Connection m_preferencesSub;

    Me m_me;
    QSet<QString> m_features;
    std::optional<QString> m_gifKey;
    QStringList m_guildOrder;
    QHash<QString, GuildView> m_guilds;
    QHash<QString, QString> m_channelGuilds;   // server channel id -> server id
    OrderedHash<QList<Member>> m_members;
    QHash<QString, Presence> m_presences;
    OrderedHash<Relationship> m_relationships;
    QList<Conversation> m_conversations;
    OrderedHash<NotifySetting> m_notifySettings;
    QList<VoiceState> m_calls;
    OrderedHash<Expressions> m_expressions;
    LoadQueue m_memberLoads;
    LoadQueue m_expressionLoads;

    QHash<QString, QList<Message>> m_messages;
    QHash<QString, bool> m_hasMore;
    // Per channel, each typing account with the end of its notice, in the order they started.
    mutable QHash<QString, QList<std::pair<QString, QDeadlineTimer>>> m_typingUntil;
    QTimer m_typingTimer;
    QHash<QString, SoundPlay> m_plays;
    QHash<QString, QPointer<QTimer>> m_playTimers;
    std::optional<QString> m_ringing;
    QTimer m_ringTimer;
    QTimer m_sessionTimer;

    bool m_home = false;
    std::optional<QString> m_guildId;
    std::optional<QString> m_channelId;
    bool m_requestsShown = false;
    bool m_savedShown = false;
    bool m_findTeamsShown = false;
    bool m_serverGamesShown = false;
    std::optional<QString> m_sessionId;
    bool m_roomChat = false;
    bool m_teamRoomShown = false;
    std::optional<Channel> m_teamRoom;   // the current team's voice room, made by the client
    QStringList m_recentChannels;
    QHash<QString, QString> m_readMarks;
    std::optional<Jump> m_jumpTarget;
    QSet<QString> m_folded;     // category ids
    QSet<QString> m_revealed;   // server ids

    bool m_loaded = false;
    bool m_disposed = false;
    int m_batchDepth = 0;
    bool m_batchNotified = false;

    // Server administration.
    // Awaits a write, then the refresh that follows it; a failed write refreshes nothing.
    QCoro::Task<> refreshAfter(QCoro::Task<JsonValue> write,
                               std::function<QCoro::Task<>()> refresh);
    QCoro::Task<> guildWrite(QString guildId, QCoro::Task<JsonValue> write);
    QCoro::Task<> expressionsWrite(QString guildId, QCoro::Task<JsonValue> write);
    QCoro::Task<> dropAfter(QString guildId, QString path);
    // Uploads the bytes and puts the picture body at `path`; no bytes deletes `path`.
    QCoro::Task<JsonValue> putPicture(QString path, std::optional<QByteArray> bytes,
                                      std::optional<Crop> crop);
    static QString guildPath(const QString &guildId, const QString &rest = {});

    // Made on first use from the api's two addresses, which never change.
    const InviteLinks &inviteLinks() const;
    mutable std::optional<InviteLinks> m_inviteLinks;

    // People, profile and account.
    struct SharedEntry
    {
        std::chrono::steady_clock::time_point askedAt;
        QFuture<PersonShared> answer;
        quint64 serial = 0;   // tells a newer request for the same person apart
    };
    QCoro::Task<> fetchShared(QString accountId, quint64 serial,
                              std::shared_ptr<QPromise<PersonShared>> promise);
    QCoro::Task<> membersWrite(QString guildId, QCoro::Task<JsonValue> write);
    QCoro::Task<> conversationsWrite(QCoro::Task<JsonValue> write);
    // Reloads the conversations; a failed reload leaves them as they are.
    QCoro::Task<> refreshConversations();
    // Takes the account the write answers with, then notifies.
    QCoro::Task<> meWrite(QCoro::Task<JsonValue> write);

    QHash<QString, SharedEntry> m_sharedCache;
    quint64 m_sharedSerial = 0;

    // Sending, history, drafts and message actions
    QCoro::Task<> deliver(Message message);
    static QString nonce();
    // Puts a new message into its channel's list: in the place of its own pending or failed copy,
    // else at the end unless the list holds it.
    void merge(const Message &message);
    // The position of a message in its channel's list, searched from the newest end; -1 if absent.
    qsizetype position(const QString &channelId, const QString &id) const;
    void storeDrafts();
    void loadDrafts();

    struct ReactionPeople
    {
        std::int64_t count = 0;   // of the reaction when asked
        QFuture<QList<Member>> people;
        quint64 ask = 0;          // tells a later ask from this one
    };

    QHash<QString, QList<Upload>> m_uploads;   // nonce -> the files of a message not yet delivered
    // Every id put into each channel's list since it was made: a superset of the list's ids, so
    // a miss proves a message new without walking the list.
    QHash<QString, QSet<QString>> m_listedIds;
    OrderedHash<Draft> m_drafts;
    QTimer m_draftTimer;
    QHash<QString, ReactionPeople> m_reactionPeople;   // message id + "|" + emoji
    quint64 m_reactionAsks = 0;
};
