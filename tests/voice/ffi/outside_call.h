// A call whose other ends run in processes of their own, so that a stalled thread of the process
// under test stalls nothing but its own part: the loopback media server as its program, and a
// participant that publishes the virtual microphone.
#pragma once

#include "voice/loopback_server/access_token.h"

#include "support/wait_until.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace tarvolin {

inline const AccessKeys kOutsideKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};

class OutsideServer
{
public:
    OutsideServer()
    {
        m_secret.open();
        m_secret.write(kOutsideKeys.secret.toUtf8());
        m_secret.flush();
        m_process.start(QStringLiteral(TARVOLIN_MEDIA_SERVER),
                        {"--key", kOutsideKeys.key, "--secret-file", m_secret.fileName()});
        static const QRegularExpression address(QStringLiteral("media server on (\\S+)"));
        waitUntil(
            [&] {
                m_said += m_process.readAllStandardOutput();
                const auto found = address.match(QString::fromUtf8(m_said));
                if (found.hasMatch())
                    m_url = found.captured(1);
                return !m_url.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            10000);
    }
    ~OutsideServer()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    QString url() const { return m_url; }
    static QString ticket(const QString &identity, const QString &room)
    {
        return mintAccessToken(kOutsideKeys, {identity, room, identity},
                               QDateTime::currentDateTimeUtc(), 600);
    }

private:
    QTemporaryFile m_secret;
    QProcess m_process;
    QByteArray m_said;
    QString m_url;
};

// Joins, publishes the virtual microphone and says "published"; leaves when it goes.
class OutsidePeer
{
public:
    OutsidePeer(const QString &url, const QString &token)
    {
        m_process.start(QStringLiteral(TARVOLIN_ROOM_PEER), {});
        m_process.waitForStarted(3000);
        m_process.write((url + '\n' + token + '\n').toUtf8());   // never on its command line
    }
    ~OutsidePeer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    bool hasPublished(int ms)
    {
        return waitUntil(
            [&] {
                m_said += m_process.readAllStandardOutput();
                return m_said.contains("published\n");
            },
            ms);
    }

private:
    QProcess m_process;
    QByteArray m_said;
};

} // namespace tarvolin
