// The per-server caches of member lists and expressions, loaded on demand and coalesced.
#include "state/workspace.h"

#include "api/api.h"
#include "api/detach.h"
#include "api/models/model_reading.h"
#include "api/path_segment.h"

#include <exception>

QCoro::Task<> Workspace::loadMembers(QString guildId, bool again)
{
    QString path = QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/members");
    return loadCached(m_members, m_memberLoads, std::move(guildId), again, std::move(path),
                      [](const JsonValue &answer) {
                          model::requireList(answer);
                          return model::list<Member>(answer);
                      });
}

QCoro::Task<> Workspace::loadExpressions(QString guildId, bool again)
{
    QString path =
        QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/expressions");
    return loadCached(m_expressions, m_expressionLoads, std::move(guildId), again,
                      std::move(path), [](const JsonValue &answer) {
                          model::requireObject(answer);
                          return Expressions::fromJson(answer);
                      });
}

// A refresh asked for while a load of the same server runs is remembered and runs once after it,
// so a list changed meanwhile is not left stale; several such asks make one more load.
template<typename Value, typename Read>
QCoro::Task<> Workspace::loadCached(OrderedHash<Value> &cache, LoadQueue &queue, QString guildId,
                                    bool again, QString path, Read read)
{
    if (cache.contains(guildId) && !again)
        co_return;
    if (queue.loading.contains(guildId)) {
        if (again)
            queue.again.insert(guildId);
        co_return;
    }
    queue.loading.insert(guildId);
    QPointer self(this);
    std::exception_ptr failure;
    try {
        const JsonValue answer = co_await m_api.get(path);
        if (!self || m_disposed)
            co_return;
        cache.insert(guildId, read(answer));
        notifyListeners();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return;
    queue.loading.remove(guildId);
    if (queue.again.remove(guildId)) {
        detach(loadCached(cache, queue, guildId, true, path, read),
               QStringLiteral("workspace: reload of ") + path);
    }
    if (failure)
        std::rethrow_exception(failure);
}
