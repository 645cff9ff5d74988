// The people of the demo community: a few hand-picked ones from the seed and a generated crowd,
// each with the presence they start with.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

struct DemoPerson
{
    QString id;
    QString username;
    QString displayName;
    bool russian = false;   // writes in Russian
    // Absent for someone offline.
    std::optional<QJsonObject> presence;

    // As a member of a server or a conversation, without server-specific fields.
    QJsonObject member() const;
};

// `count` generated people with ids from `firstId` on; the same arguments give the same crowd.
QList<DemoPerson> demoCrowd(int count, qint64 firstId, qint64 nowSecs);

} // namespace tarvolin
