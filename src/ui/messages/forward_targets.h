// The chats a message can be forwarded to: the account's conversations and its servers' text
// channels where it may write, newest first, and those a search shows.
#pragma once

#include "api/models/member.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

class L10n;
class Workspace;

struct ForwardTarget
{
    QString id;        // the channel id that is sent
    QString name;
    QString subtitle;
    QString last;      // the channel's last message id, "0" without one
    std::optional<Member> person;   // the other person of a direct conversation
    bool group = false;
};

inline constexpr int kMaxForwardTargets = 5;
inline constexpr int kRecentTargets = 30;

// Conversations (never message requests) and writable text channels, by last message, newest first.
QList<ForwardTarget> forwardTargets(const Workspace &store, const L10n &l10n);
// The first 30 for an empty query; else every target whose name and subtitle hold it.
QList<ForwardTarget> shownTargets(const QList<ForwardTarget> &targets, const QString &search);

} // namespace tarvolin
