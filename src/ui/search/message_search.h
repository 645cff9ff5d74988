// The query logic of the message search: the words, the scope and the author filter, the pages
// of hits asked of the server, and the generation that lets only the newest run change the hits.
// Widget-free: the search dialog shows what this holds.
#pragma once

#include "api/models/member.h"
#include "api/models/message.h"
#include "api/task_scope.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace tarvolin {

class Workspace;

class MessageSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;
    static constexpr std::chrono::milliseconds kDebounce{300};

    // Searches the whole server when one is open, else the open channel or conversation.
    MessageSearch(Workspace &workspace, std::optional<Member> author, QObject *parent = nullptr);

    const QString &query() const { return m_query; }
    // The query without surrounding white space: what is searched and what the hits mark.
    QString words() const { return m_query.trimmed(); }
    bool isShort() const { return words().size() < 2; }
    bool wholeServer() const { return m_server; }
    const std::optional<Member> &author() const { return m_author; }
    const QList<Message> &results() const { return m_results; }
    bool loading() const { return m_loading; }
    bool more() const { return m_more; }
    const QString &error() const { return m_error; }

    // A keystroke: runs once the typing pauses.
    void type(const QString &query);
    // Enter: runs at once.
    void submit() { start(false); }
    void setWholeServer(bool server);
    // A new author filter, or none: the hits are emptied and the search runs again.
    void pick(std::optional<Member> author);
    // "Earlier messages": the page before the last hit, appended.
    void older() { start(true); }

Q_SIGNALS:
    void changed();

private:
    void start(bool older);
    QCoro::Task<> run(bool older);

    Workspace &m_workspace;
    QString m_query;
    bool m_server;
    std::optional<Member> m_author;
    QList<Message> m_results;
    bool m_loading = false;
    bool m_more = false;
    QString m_error;
    quint64 m_generation = 0;
    QTimer m_debounce;
    TaskScope m_tasks;
};

} // namespace tarvolin
