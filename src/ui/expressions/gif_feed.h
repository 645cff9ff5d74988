// GifFeed: what the GIF tab shows, without widgets: the GIFs of the trending list or of a search,
// page after page, each slug once; a query waits 350 ms after its last change before the feed
// starts over, and every start-over drops the pages still on their way.
#pragma once

#include "api/task_scope.h"
#include "state/store/gifs.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>

namespace tarvolin {

class GifFeed : public QObject
{
    Q_OBJECT

public:
    GifFeed(Klipy &client, QString query, std::chrono::milliseconds wait, QObject *parent = nullptr);

    // The first showing: takes the query and fetches page 1.
    void start();
    // The picker's search text changed: a pending wait starts over.
    void setQuery(const QString &query);
    bool isWaiting() const { return m_wait.isActive(); }
    // The wait is over: start over with the wanted query (the timer calls it; tests feed it).
    void endWait();
    // Fetches the next page unless one is loading or none is left.
    void next();
    // Starts over from page 1 with the wanted query; also the Retry button.
    void restart();

    const QList<Gif> &gifs() const { return m_gifs; }
    const QString &query() const { return m_query; }
    int pages() const { return m_pages; }
    bool more() const { return m_more; }
    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    int generation() const { return m_generation; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> fetch(int generation, QString query, int page);

    QPointer<Klipy> m_client;
    QString m_wanted;
    QTimer m_wait;
    QList<Gif> m_gifs;
    QSet<QString> m_slugs;
    QString m_query;
    int m_pages = 0;
    bool m_more = true;
    bool m_loading = false;
    bool m_failed = false;
    int m_generation = 0;
    TaskScope m_tasks;
};

} // namespace tarvolin
