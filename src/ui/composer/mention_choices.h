// The completion list of the composer: who and what can be referred to where the user writes,
// and the entries offered for a typed "@" or "#" word.
#pragma once

#include "api/models/channel.h"
#include "api/models/member.h"
#include "api/models/role.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

// One entry of the list.
struct MentionChoice {
    QString insert;   // what replaces the typed word after the trigger
    QString label;    // the line shown in the list
    std::optional<Member> member;
    std::optional<Role> role;
    std::optional<Channel> channel;
    QChar trigger;    // "@" for people, roles, everyone and here; "#" for channels
};

// Where the user writes, as the chat pane finds it in the store.
struct MentionPlace {
    enum class Kind { Home, Conversation, Server };
    Kind kind = Kind::Home;
    QList<Member> members;      // the conversation's members, or the server's loaded member list
    QList<Role> roles;          // the server's roles in rank order
    QList<Channel> channels;    // the server's channels in their order
    bool canMentionAll = false; // the user holds "mentionAll" on the server
};

inline constexpr int kMaxChoices = 8;

// Who can be mentioned: the conversation's members, or the server's loaded member list.
QList<Member> peopleHere(const MentionPlace &place);
// The server's roles without the everyone role, only for a user who may mention everyone.
QList<Role> rolesHere(const MentionPlace &place);
// The server's text channels.
QList<Channel> channelsHere(const MentionPlace &place);

// People (username prefix matches first), roles, then everyone and here; at most 8.
QList<MentionChoice> mentionChoices(const MentionPlace &place, const QString &query,
                                    const QString &everyoneLabel, const QString &hereLabel);
// Text channels, name prefix matches first; at most 8.
QList<MentionChoice> channelChoices(const MentionPlace &place, const QString &query);

} // namespace tarvolin
