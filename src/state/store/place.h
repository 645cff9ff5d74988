// The user's place in the app: home or a server, the open channel or conversation, the one
// special page shown, the room chat, the channels last arrived at and the pending jump.
#pragma once

#include "api/models/channel.h"
#include "api/models/conversation.h"
#include "api/models/guild_view.h"
#include "api/models/member.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class Workspace;

class Place : public QObject
{
    Q_OBJECT

public:
    // The special page shown in place of the open channel; at most one at a time.
    enum class Page {
        Chat,          // none: the open channel or conversation
        Requests,      // home: the message requests
        Saved,         // home: the saved messages
        FindTeams,     // home: the team finder
        ServerGames,   // the current server's game sessions
        Session,       // one game session of the current server
        TeamRoom,      // the voice room of the account's team
    };

    // The pending jump of the chat view to one message.
    struct Jump
    {
        QString channelId;
        QString messageId;
    };

    explicit Place(Workspace &root);

    bool home() const { return m_home; }
    Page page() const { return m_page; }
    const std::optional<QString> &guildId() const { return m_guildId; }
    const std::optional<QString> &channelId() const { return m_channelId; }
    bool requestsShown() const { return m_page == Page::Requests; }
    bool savedShown() const { return m_page == Page::Saved; }
    bool findTeamsShown() const { return m_page == Page::FindTeams; }
    bool serverGamesShown() const { return m_page == Page::ServerGames; }
    bool teamRoomShown() const { return m_page == Page::TeamRoom; }
    const std::optional<QString> &sessionId() const { return m_sessionId; }
    bool roomChat() const { return m_roomChat; }
    const std::optional<Channel> &teamRoom() const { return m_teamRoom; }
    // The team room when it has this id, for the store's counters.
    Channel *heldTeamRoom(const QString &id)
    {
        return m_teamRoom && m_teamRoom->id == id ? &*m_teamRoom : nullptr;
    }
    // Up to three channels last arrived at, newest first.
    const QStringList &recentChannels() const { return m_recentChannels; }
    // For a channel unread at arrival, the last message read before it.
    const QHash<QString, QString> &readMarks() const { return m_readMarks; }
    const std::optional<Jump> &jumpTarget() const { return m_jumpTarget; }
    // The chat view took the jump.
    void clearJumpTarget() { m_jumpTarget.reset(); }

    // Views computed on each call.
    const GuildView *guild() const;
    std::optional<Channel> channel() const;
    const Conversation *conversation() const;
    // Who may be mentioned where the user is: the open conversation's members, else the
    // current server's loaded members.
    QList<Member> authorsHere() const;
    // The place to go back to: the newest recent channel other than the open one that still
    // exists.
    std::optional<QString> back() const;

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
    [[nodiscard]] QCoro::Task<> openDm(QString accountId);
    // Any channel or conversation, switching server when needed; an unknown id does nothing.
    void openPlace(const QString &channelId);
    void openSaved();
    void openRequests();
    void openFindTeams();
    void openServerGames();
    void openSession(const QString &sessionId);
    // The team's own room, made by the client, becomes the current team room (not shown).
    void setTeamRoom(Channel room);
    // Shows the team room; nothing without one.
    void openTeamRoom();
    // The team room is gone: when it was shown, nothing is open any more.
    void closeTeamRoom();
    // Opens the place of the message and leaves the jump to it for the chat view.
    void goToMessage(const QString &channelId, const QString &messageId);

    // After READY: keeps the place where it still exists and starts its loads.
    void keepPlace();
    // A server was fetched again: the open channel stays only if the server still has it.
    void guildReloaded(const QString &guildId);
    void guildDropped(const QString &guildId);
    void conversationDropped(const QString &channelId);

private:
    // Home on one of its pages, with nothing open.
    void openHomePage(Page page);
    // Hides every special page.
    void clearPages();
    void arrive(const std::optional<QString> &channelId);

    Workspace &m_root;
    bool m_home = false;
    Page m_page = Page::Chat;
    std::optional<QString> m_guildId;
    std::optional<QString> m_channelId;
    std::optional<QString> m_sessionId;   // with Page::Session
    bool m_roomChat = false;
    std::optional<Channel> m_teamRoom;   // the current team's voice room, made by the client
    QStringList m_recentChannels;
    QHash<QString, QString> m_readMarks;
    std::optional<Jump> m_jumpTarget;
};

} // namespace tarvolin
