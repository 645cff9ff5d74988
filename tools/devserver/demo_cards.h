// The demo's calls and game links: a conversation whose newest messages are a call still going, a
// call that ended and a link to a catalog game.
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

} // namespace tarvolin
