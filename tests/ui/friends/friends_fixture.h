// A store whose READY holds the relationships and presences a test names, with the people JSON
// makers of the friends screens.
#pragma once

#include "state/workspace_fixture.h"
#include "ui/sidebars/sidebar_fixture.h"

namespace tarvolin {

inline QByteArray relationJson(const QByteArray &id, const QByteArray &name, const QByteArray &kind)
{
    return memberJson(id, name).chopped(1) + R"(,"kind":")" + kind + R"("})";
}

// `rest` holds further members of the presence ("activity", "stream", ...).
inline QByteArray presenceJson(const QByteArray &id, const QByteArray &status, const QByteArray &rest = {})
{
    return R"({"account_id":")" + id + R"(","status":")" + status + '"' + (rest.isEmpty() ? "" : "," + rest) + "}";
}

class FriendsFixture : public WorkspaceFixture
{
protected:
    // READY with these relationships and presences, the standard servers unless told otherwise.
    void readyWith(const QByteArrayList &relationships, const QByteArrayList &presences = {},
                   const QByteArrayList &guilds = kGuilds, const QByteArray &more = {})
    {
        QByteArray rest = R"("relationships":[)" + relationships.join(',') + R"(],"presences":[)"
                          + presences.join(',') + "]";
        if (!more.isEmpty())
            rest += "," + more;
        ready(readyJson(guilds, rest));
    }

    QStringList sent() const
    {
        QStringList out;
        for (const FakeRequest &request : backend.requests()) {
            if (request.path.startsWith("/api/v1/relationships") || request.path.startsWith("/api/v1/private-channels"))
                out << QString::fromLatin1(request.method + " " + request.path.mid(7) + " " + request.body).trimmed();
        }
        return out;
    }
};

} // namespace tarvolin
