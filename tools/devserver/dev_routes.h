// The dev server's calls in one table. Each row's path is made by the client's own route function
// (api/routes.h) with a stand-in wherever the client fills in an id, code or name, so a route the
// client changes changes here too.
#pragma once

#include "support/fake_backend.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvolin {

struct DevRoute
{
    // The filled-in parts of the path, decoded, in their order; none lets the request fall
    // through to a later answer.
    using Answer = std::function<std::optional<FakeReply>(const FakeRequest &request,
                                                          const QStringList &parts)>;
    enum class Access { Anyone, SignedIn };

    QByteArray method;
    QString route;   // as the client builds it, with kPart for each filled-in part
    Access access;
    Answer answer;
};

class DevRoutes
{
public:
    // What the rows give a route function for each part it fills in: it passes for an id (twenty
    // digits), pathSegment leaves it as it is, and no id handed out looks like it.
    static inline const QString kPart = QStringLiteral("00000000000000000000");

    // `prefix` goes before every route ("/api/v1").
    DevRoutes(const QString &prefix, QList<DevRoute> rows);

    struct Match
    {
        const DevRoute *row = nullptr;
        QStringList parts;
    };
    // The row of the request's method and path; none when no row has them.
    std::optional<Match> find(const FakeRequest &request) const;

private:
    struct Row
    {
        DevRoute route;
        QRegularExpression path;
    };
    QList<Row> m_rows;
};

} // namespace tarvolin
