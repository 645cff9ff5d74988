// The browser of the snapshot screens: takes the addresses the app opens and, as a user on the
// dev server's sign-in page would, follows one of its links.
#pragma once

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

namespace tarvolin {

class SnapshotBrowser : public QObject
{
    Q_OBJECT

public:
    // `follow` is the link of the page to take ("sign-in", "taken", "refuse"); empty stays on it.
    explicit SnapshotBrowser(QString follow = {}) : m_follow(std::move(follow))
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~SnapshotBrowser() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    int opened() const { return m_opened; }

public Q_SLOTS:
    void open(const QUrl &address)
    {
        ++m_opened;
        if (m_follow.isEmpty())
            return;
        QUrl link = address;
        link.setPath(address.path() + u'/' + m_follow);
        QNetworkReply *reply = m_client.get(QNetworkRequest(link));
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }

private:
    QString m_follow;
    int m_opened = 0;
    QNetworkAccessManager m_client;
};

} // namespace tarvolin
