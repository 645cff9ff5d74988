/*
 * Runs message searches and keeps their hits, paging state and error for whoever listens to
 * changed(). Typing goes through the debounce timer, while the other triggers call start()
 * directly; all end in run(), which reads the words, scope and author afresh. Each run takes a new
 * generation number, and an answer is used only if its number is still the newest.
 */
#include "ui/search/message_search.h"

#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/common/explain.h"
#include "ui/common/ui_logging.h"

#include <QPointer>

#include <exception>

namespace tarvolin {

MessageSearch::MessageSearch(Workspace &workspace, std::optional<Member> author, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_server(workspace.place().guild() != nullptr),
      m_author(std::move(author))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounce);
    connect(&m_debounce, &QTimer::timeout, this, [this] { start(false); });
}

void MessageSearch::type(const QString &query)
{
    m_query = query;
    // Starting a running timer begins its interval anew: keys at 0 and 200 ms lead to one run at
    // 500 ms.
    m_debounce.start();
    Q_EMIT changed();
}

void MessageSearch::setWholeServer(bool server)
{
    m_server = server;
    start(false);
}

void MessageSearch::pick(std::optional<Member> author)
{
    m_author = std::move(author);
    // Emptied before the run so that hits of the former author are not shown while it loads.
    m_results.clear();
    m_more = false;
    start(false);
}

void MessageSearch::start(bool older)
{
    m_tasks.start([&] { return run(older); }, QStringLiteral("search: run"));
}

QCoro::Task<> MessageSearch::run(bool older)
{
    const QString words = this->words();
    // Raised before the length check, so that shortening the query to under two characters also
    // discards an answer still on its way.
    const quint64 generation = ++m_generation;
    if (words.size() < 2) {
        m_results.clear();
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    m_loading = true;
    Q_EMIT changed();

    Messages::SearchScope scope;
    const Place &place = m_workspace.place();
    if (m_server) {
        if (const GuildView *guild = place.guild())
            scope.guildId = guild->guild.id;
    } else {
        scope.channelId = place.channelId();
    }
    if (m_author)
        scope.authorId = m_author->accountId.text();
    // Without hits there is nothing to page from, and the run asks for the first page.
    if (older && !m_results.isEmpty())
        scope.before = m_results.constLast().id.text();

    QPointer self(this);
    std::optional<QList<Message>> page;
    std::exception_ptr failure;
    try {
        page = co_await m_workspace.messages().search(words, scope);
    } catch (...) {
        // Kept for later, because the object may be gone by now and no member may be touched
        // before the check below.
        failure = std::current_exception();
    }
    // A closed dialog or a newer run takes no notice of this answer.
    if (!self || generation != m_generation)
        co_return;
    if (page) {
        if (older)
            m_results.append(*page);
        else
            m_results = *page;
        // A full page of 25 suggests more, 24 ends the list. If exactly 25 exist, the next request
        // returns an empty page and clears the flag.
        m_more = page->size() == kPageSize;
        m_error.clear();
    } else {
        qCWarning(lcUi).noquote() << "search failed:" << failureKind(failure);
        // The hits and m_more stay as they were, so a failed request for an older page loses
        // nothing already shown.
        m_error = explain(L10n::of(), failure);
    }
    m_loading = false;
    Q_EMIT changed();
}

} // namespace tarvolin
