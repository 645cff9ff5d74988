// The demo's calls, game links and play invites: a conversation whose newest messages are a call
// still going, a call that ended and a link to a catalog game; and the play invites of the
// account's conversations with their answers.
#pragma once

#include "demo_history.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tarvolin {

namespace demo {

// Turns one of the newest messages of a place with `cards` into a call record or a game link;
// `fromEnd` counts from the newest message, and `other` calls now while the account called before.
void addCardForms(QJsonObject &message, qsizetype fromEnd, const DemoAuthor &me, const DemoAuthor &other,
                  qint64 timeMs);

}  // namespace demo

// The play invites of the demo account, as the partner document lists them, and their answers.
class DemoInvites
{
public:
    explicit DemoInvites(const QString &myId);

    // The document of GET and POST /partners.
    QJsonObject document() const;
    // Applies an answer ("accept", "decline", "cancel" or "finish") to the invite; false for an
    // unknown invite or action, or one its state does not allow.
    bool answer(const QString &action, const QString &inviteId);

private:
    QList<QJsonObject> m_invites;
};

} // namespace tarvolin
