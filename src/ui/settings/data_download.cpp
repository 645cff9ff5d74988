/*
 * Turns one click into a fetch, a save prompt and a toast, with the button disabled from the first
 * step to the last so that a second download cannot start meanwhile. The widget may be deleted
 * during either wait, so run() looks at its QPointer after each one before touching a member.
 */
#include "ui/settings/data_download.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/profile_writes.h"
#include "state/store/workspace.h"
#include "ui/common/explain.h"
#include "ui/common/toast.h"
#include "ui/settings/worded.h"

#include <QPointer>

namespace tarvolin {

DataDownload::DataDownload(Workspace &workspace, AccountHooks hooks, QWidget *parent)
    : QPushButton(L10n::of().download(), parent), m_ws(workspace), m_hooks(std::move(hooks))
{
    setLook(this, looks::outlined);
    connect(this, &QPushButton::clicked, this,
            [this] { m_tasks.start([&] { return run(); }, QStringLiteral("ui: download data")); });
}

QCoro::Task<> DataDownload::run()
{
    QPointer self(this);
    const L10n &l10n = L10n::of();
    setEnabled(false);
    try {
        const QByteArray bytes = co_await m_ws.profile().archive();
        if (!self)
            co_return;
        const std::optional<QString> path = co_await m_hooks.saveFile(
            this, l10n.downloadMyData(), QStringLiteral("tarvolin-data.json"),
            bytes);
        // Without a path there is no toast; the button is simply enabled again below.
        if (self && path)
            toast(this, l10n.fileSaved());
    } catch (const Worded &worded) {
        if (self)
            toast(this, worded.sentence());
    } catch (...) {
        if (self)
            toast(this, explain(l10n, std::current_exception()));
    }
    if (self)
        setEnabled(true);
}

} // namespace tarvolin
