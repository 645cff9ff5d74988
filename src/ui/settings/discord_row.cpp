/*
 * Drives one button through three meanings: link, cancel a waiting link, or unlink. m_pending
 * holds the state string of the attempt that waits for the browser, m_busy spans a whole link() or
 * unlink() run, and refresh() turns both, with the account's Discord name, into the row's texts.
 * cancel() only clears m_pending and redraws; the polling loop in link() notices that and ends by
 * itself.
 */
#include "ui/settings/discord_row.h"

#include "api/api.h"
#include "api/pause.h"
#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/profile_writes.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/explain.h"
#include "ui/common/open_external.h"
#include "ui/common/toast.h"
#include "ui/settings/setting_row.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

DiscordRow::DiscordRow(Workspace &workspace, AccountHooks hooks, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_hooks(std::move(hooks))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton;
    m_row = new SettingRow(QStringLiteral("Discord"), QString(), m_button, this);
    fill->addWidget(m_row);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // Tested first, since m_busy is set too during a waiting attempt and the button then reads
        // as cancel.
        if (m_pending)
            cancel();
        else if (m_ws.account().me().discordName)
            m_tasks.start([&] { return unlink(); }, QStringLiteral("ui: unlink Discord"));
        else
            m_tasks.start([&] { return link(); }, QStringLiteral("ui: link Discord"));
    });
    connect(&m_ws, &Workspace::changed, this, &DiscordRow::refresh);
    refresh();
}

void DiscordRow::refresh()
{
    const L10n &l10n = L10n::of();
    const std::optional<QString> &name = m_ws.account().me().discordName;
    if (m_pending) {
        m_row->setSubtitle(l10n.allowAccessInDiscordIn());
        m_button->setText(l10n.cancel());
        setLook(m_button, "");
        m_button->setEnabled(true);
    } else if (!name) {
        m_row->setSubtitle(l10n.notLinked());
        m_button->setText(l10n.link());
        setLook(m_button, looks::outlined);
        // After a cancel the row is here at once, yet the button stays disabled until link() has
        // woken from its pause and cleared m_busy, so it cannot start a second loop beside the
        // first.
        m_button->setEnabled(!m_busy);
    } else {
        m_row->setSubtitle(l10n.linked() + *name);
        m_button->setText(l10n.unlink());
        setLook(m_button, "");
        m_button->setEnabled(!m_busy);
    }
}

void DiscordRow::cancel()
{
    m_pending.reset();
    refresh();
}

QCoro::Task<> DiscordRow::link()
{
    QPointer self(this);
    m_busy = true;
    refresh();
    try {
        const DiscordStart start = co_await m_ws.profile().startDiscordLink();
        if (!self)
            co_return;
        const QString state = start.state;
        m_pending = state;
        refresh();
        if (m_hooks.openUrl)
            m_hooks.openUrl(start.url);
        else
            openExternal(start.url, m_ws.api().base());
        bool linked = false;
        // Each round waits first and asks second. With a two-second poll, a cancel after one
        // second is seen when the pause ends, and no further request is sent.
        while (!linked && self && m_pending == state) {
            auto *pause = new Pause(m_hooks.discordPoll, this);
            co_await pause->wait();
            if (!self)
                co_return;   // the pause went with the row
            pause->deleteLater();
            if (m_pending != state)
                break;   // cancelled
            linked = co_await m_ws.profile().discordLinked(state);
            if (!self)
                co_return;
        }
        // A cancel during the last request has already cleared m_pending.
        if (linked && m_pending == state)
            m_pending.reset();
    } catch (...) {
        if (!self)
            co_return;
        // Ends the attempt before the closing refresh(), so the row stops offering cancel.
        m_pending.reset();
        toast(this, explain(L10n::of(), std::current_exception()));
    }
    if (!self)
        co_return;
    m_busy = false;
    refresh();
}

QCoro::Task<> DiscordRow::unlink()
{
    QPointer self(this);
    m_busy = true;
    refresh();
    const bool done = co_await attempt(this, m_ws.profile().unlinkDiscord());
    if (!self)
        co_return;
    if (done)
        toast(this, L10n::of().discordUnlinkedYouCanStill());
    m_busy = false;
    refresh();
}

} // namespace tarvolin
