// The store's server, people and account calls on the fake backend: READY applied, the requests
// of one call listed as text, and a scripted upload.
#pragma once

#include "state/workspace_fixture.h"

#include "support/outcome.h"

#include <functional>

namespace tarvolin {

// A call of the store whose requests a table row checks.
using StoreCall = std::function<QCoro::Task<>(Workspace &)>;

class WorkspaceCalls : public WorkspaceFixture
{
protected:
    static inline const QByteArray kUploadPath = "/bucket/u1";

    void SetUp() override
    {
        ready();
        settle();   // the read mark of the open channel has arrived
    }

    // Starts counting the requests of one call.
    void mark() { m_mark = backend.requests().size(); }

    // The requests since mark() as "METHOD path body", without the read marks that opening a
    // channel sends.
    QStringList sent() const
    {
        QStringList lines;
        for (qsizetype i = m_mark; i < backend.requests().size(); ++i) {
            const FakeRequest &r = backend.requests()[i];
            if (r.method == "POST" && r.path.endsWith("/read"))
                continue;
            QByteArray line = r.method + ' ' + r.path;
            if (!r.body.isEmpty())
                line += ' ' + r.body;
            lines << QString::fromUtf8(line);
        }
        return lines;
    }

    // The first request line of a row, "METHOD path …", answered with `answer`.
    void answer(const QString &line, const QByteArray &answer)
    {
        const QStringList parts = line.split(u' ');
        backend.on(parts[0].toUtf8(), parts[1].toUtf8(), FakeReply::json(200, answer));
    }

    // The backend hands out upload "u1" at kUploadPath; `stored` is what the storage answers.
    void scriptUpload(FakeReply stored = FakeReply::raw(200))
    {
        const QByteArray address = backend.baseUrl().toString().toUtf8() + kUploadPath;
        backend.on("POST", "/api/v1/uploads/image",
                   FakeReply::json(200, R"({"upload_url":")" + address + R"(","upload_id":"u1"})"));
        backend.on("PUT", kUploadPath, std::move(stored));
    }

    // The first lines of every upload: the request for an address and the bytes put there.
    static QStringList uploaded(const QByteArray &bytes)
    {
        return {"POST /api/v1/uploads/image",
                "PUT " + QString::fromUtf8(kUploadPath + ' ' + bytes)};
    }

private:
    qsizetype m_mark = 0;
};

} // namespace tarvolin
