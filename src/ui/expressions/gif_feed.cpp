/*
 * Loads GIFs page by page into one growing list and reports each change through a single signal. A
 * new query only arms the timer; when it ends, the state is cleared, the generation is raised and
 * page 1 is asked for. A reply counts only while its generation is the current one.
 */
#include "ui/expressions/gif_feed.h"

namespace tarvolin {

GifFeed::GifFeed(Klipy &client, QString query, std::chrono::milliseconds wait, QObject *parent)
    : QObject(parent), m_client(&client), m_wanted(std::move(query))
{
    m_wait.setSingleShot(true);
    m_wait.setTimerType(Qt::PreciseTimer);
    m_wait.setInterval(wait);
    connect(&m_wait, &QTimer::timeout, this, &GifFeed::endWait);
}

void GifFeed::start()
{
    m_query = m_wanted;
    next();
}

void GifFeed::setQuery(const QString &query)
{
    if (query == m_wanted)
        return;
    m_wanted = query;
    m_wait.start();
}

void GifFeed::endWait()
{
    // A direct call may come while the timer still runs; without the stop it would restart the
    // feed a second time.
    m_wait.stop();
    restart();
}

void GifFeed::restart()
{
    m_query = m_wanted;
    m_gifs.clear();
    m_slugs.clear();
    m_pages = 0;
    m_more = true;
    m_failed = false;
    m_loading = false;
    ++m_generation;
    next();
}

void GifFeed::next()
{
    if (m_loading || !m_more || !m_client)
        return;
    m_loading = true;
    // Loading is already set, so a listener that calls next() from this signal returns at once.
    Q_EMIT changed();
    m_tasks.start([&] { return fetch(m_generation, m_query, m_pages + 1); }, QStringLiteral("GIF tab: page"));
}

QCoro::Task<> GifFeed::fetch(int generation, QString query, int page)
{
    QPointer self(this);
    std::shared_ptr<const GifPage> fetched;
    try {
        if (query.isEmpty())
            fetched = co_await m_client->trending(page);
        else
            fetched = co_await m_client->search(query, page);
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        // Every failure is the same to the user; the cause is not shown.
    }
    // The feed may be gone after the wait, so self is tested before any member is read.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (!fetched) {
        // The page count stays as it was, so a later next() asks for the same page again.
        m_failed = true;
        Q_EMIT changed();
        co_return;
    }
    for (const Gif &gif : fetched->gifs) {
        if (m_slugs.contains(gif.slug))
            continue;
        m_slugs.insert(gif.slug);
        m_gifs.append(gif);
    }
    ++m_pages;
    m_more = fetched->hasNext && !fetched->gifs.isEmpty();
    Q_EMIT changed();
}

} // namespace tarvolin
