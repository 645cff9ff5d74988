/*
 * Decides what first steps shows from the account's intro state and m_opened, a flag kept only in
 * memory. later() and go() drop the flag and emit changed() before awaiting the store, so an
 * opened picker can close without waiting for it. dismiss() only stores, and the view follows when
 * the workspace reports a change.
 */
#include "ui/first_steps/intro_flow.h"

#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/profile_writes.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/explain.h"

#include <QPointer>

namespace tarvolin {

IntroFlow::IntroFlow(Workspace &workspace, QObject *parent) : QObject(parent), m_ws(workspace)
{
    connect(&m_ws, &Workspace::changed, this, &IntroFlow::changed);
}

QString IntroFlow::intro() const
{
    return m_ws.account().firstStepsOn() ? m_ws.account().me().intro : QStringLiteral("done");
}

bool IntroFlow::showsPicker() const
{
    if (m_opened)
        return true;
    if (intro() != u"new")
        return false;
    bool friends = false;
    for (const auto &[id, relationship] : m_ws.people().relationships())
        friends = friends || relationship.kind == RelationshipKind::Friend;
    return m_ws.servers().guildOrder().isEmpty() && !friends;
}

bool IntroFlow::showsRow() const
{
    const QString state = intro();
    // A "new" account that already has a server or a friend gets the row instead of the picker.
    return !showsPicker() && (state == u"new" || state == u"later");
}

void IntroFlow::openFromRow()
{
    m_opened = true;
    Q_EMIT changed();
}

QCoro::Task<> IntroFlow::later()
{
    const bool wasLater = intro() == u"later";
    m_opened = false;
    Q_EMIT changed();
    if (!wasLater)
        co_await store(QStringLiteral("later"));
}

QCoro::Task<> IntroFlow::go()
{
    m_opened = false;
    Q_EMIT changed();
    co_await store(QStringLiteral("done"));
}

QCoro::Task<> IntroFlow::dismiss()
{
    co_await store(QStringLiteral("skipped"));
}

// `state` is taken by value so that it lives in the coroutine across the wait.
QCoro::Task<> IntroFlow::store(QString state)
{
    // The flow may be destroyed during the wait, so the handler checks before it emits.
    QPointer self(this);
    try {
        co_await m_ws.profile().setIntro(state);
    } catch (...) {
        if (self)
            Q_EMIT failed(explain(L10n::of(), std::current_exception()));
    }
}

} // namespace tarvolin
