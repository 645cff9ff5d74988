/*
 * Runs the settings dialog of one channel around a single draft that its pages share. Pages change
 * the draft through `edit`, which signals the change and then updates the save bars; `reset`
 * refills it from the store. The store's channel is looked up afresh for each use and never kept,
 * so a change there shows at the next comparison. `save` and `remove` are coroutines that may
 * outlive the dialog, so they check it is still there after waiting.
 */
#include "ui/servers/channel_settings.h"

#include "design_system/looks.h"
#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/explain.h"
#include "ui/common/modal_layer.h"
#include "ui/servers/channel_save_bar.h"
#include "ui/servers/channel_settings_pages.h"
#include "ui/servers/servers_metrics.h"
#include "ui/common/width_bands.h"
#include "ui/settings/settings_frame.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// A text channel "general" becomes "#general"; other kinds keep the plain name.
QString titleOf(const Channel &channel)
{
    return channel.kind == ChannelKind::Text ? u'#' + channel.name : channel.name;
}

} // namespace

ChannelSettings::ChannelSettings(Workspace &workspace, QString guildId, QString channelId, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_channelId(std::move(channelId))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const Channel *held = channel();
    // Without a channel there is nothing to build, so `m_frame` stays null and `follow` only
    // schedules the closing.
    if (!held) {
        follow();
        return;
    }
    // Filled before the frame is made, because the pages read their first values from the draft.
    m_draft = ChannelDraft::from(*held);
    const L10n &l10n = L10n::of();
    setWindowTitle(titleOf(*held));
    const bool category = held->kind == ChannelKind::Category;
    auto *remove = new QPushButton(category ? l10n.deleteCategory() : l10n.deleteChannel());
    TarvolinIcon::setLeadingIcon(remove, TarvolinIcon::icon(QStringLiteral("trash"), TarvolinTheme::paletteOf(this).danger),
                                 servers_metrics::buttonIcon);
    remove->setObjectName(QStringLiteral("deleteChannel"));
    remove->setStyleSheet(QStringLiteral("text-align: left; color: %1").arg(TarvolinTheme::paletteOf(this).danger.name()));
    connect(remove, &QPushButton::clicked, this, [this] {
        // The button above is also called `remove` and hides the method of that name, hence the
        // explicit `this->`.
        m_tasks.start([&] { return this->remove(); }, QStringLiteral("servers: delete channel"));
    });
    const QList<SettingsPage> pages{
        {QStringLiteral("edit"), l10n.settingsOverview(), std::nullopt,
         [this](QWidget *host) { return channelOverviewPage(*this, host); }, std::nullopt,
         {l10n.channelName(), l10n.channelTopic(), l10n.slowMode(), l10n.channelSeats()}},
        {QStringLiteral("lock"), l10n.settingsPermissions(), std::nullopt,
         [this](QWidget *host) { return channelPermissionsPage(*this, host); }, std::nullopt,
         {l10n.channelPrivate(), l10n.channelWhoSees(), l10n.whoWrites()}},
    };
    m_frame = new SettingsFrame(titleOf(*held), pages, {}, remove, std::nullopt, this);
    // One column with the pages as chips in a narrow window, as the app's settings are.
    m_frame->setNarrow(width_bands::isNarrow(window()->width()));
    column->addWidget(m_frame);
    connect(m_frame, &SettingsFrame::closeRequested, this, &QDialog::reject);
    connect(&m_ws, &Workspace::changed, this, &ChannelSettings::follow);
}

const Channel *ChannelSettings::channel() const
{
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    if (!view || !view->can(Permission::ManageChannels))
        return nullptr;
    for (const Channel &channel : view->channels) {
        if (channel.id == m_channelId)
            return &channel;
    }
    return nullptr;
}

// Runs on each workspace change. A channel that is still there only has its bars updated: the
// draft keeps the user's edits, and the bars compare them with the new state.
void ChannelSettings::follow()
{
    if (channel()) {
        refreshBars();
        return;
    }
    // Further workspace changes may arrive before the timer fires; the flag keeps it to one
    // scheduled closing.
    if (m_closing)
        return;
    m_closing = true;
    if (m_frame)
        m_frame->hide();
    // After the current frame: the dialog may still be opening.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            reject();
    });
}

// An error keeps the bar up even when the draft matches the channel again; it goes with `reset` or
// the next `save`.
bool ChannelSettings::barShown() const
{
    const Channel *held = channel();
    return held && (m_draft.differs(*held) || !m_error.isEmpty());
}

ChannelSaveBar *ChannelSettings::addBar(QWidget *parent)
{
    auto *bar = new ChannelSaveBar(parent);
    connect(bar, &ChannelSaveBar::resetClicked, this, &ChannelSettings::reset);
    connect(bar, &ChannelSaveBar::saveClicked, this, [this] {
        m_tasks.start([&] { return save(); }, QStringLiteral("servers: channel settings"));
    });
    m_bars.append(bar);
    refreshBars();
    return bar;
}

void ChannelSettings::refreshBars()
{
    // The pointers are guarded and turn null when a page is destroyed along with its bar, so dead
    // entries are dropped before the loop dereferences them.
    m_bars.removeAll(nullptr);
    const bool shown = barShown();
    for (ChannelSaveBar *bar : std::as_const(m_bars)) {
        // The state is set before the bar is shown, so a bar that is just appearing already has
        // its message and announces no change of name.
        bar->setState(m_busy, m_error);
        bar->setVisible(shown);
    }
}

void ChannelSettings::reset()
{
    if (const Channel *held = channel())
        m_draft = ChannelDraft::from(*held);
    m_error.clear();
    // Sent after the draft is replaced, because the pages copy the draft into their fields when
    // they receive it.
    Q_EMIT draftReset();
    refreshBars();
}

QCoro::Task<> ChannelSettings::save()
{
    const Channel *held = channel();
    if (!held || m_busy || m_draft.name.trimmed().isEmpty())
        co_return;
    QPointer self(this);
    // Built before waiting, so the request holds the draft as it was at the click. Edits made
    // meanwhile stay in the draft and still count as unsaved afterwards. `held` is not used past
    // the wait, as the store may have replaced its channels.
    const OrderedJsonObject body = m_draft.input(held->kind);
    m_busy = true;
    m_error.clear();
    refreshBars();
    QString error;
    try {
        co_await m_ws.admin().saveChannel(m_guildId, m_channelId, body);
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        error = explain(L10n::of(), std::current_exception());
    }
    // The dialog can be closed and destroyed during the request, so no member may be touched
    // before this check.
    if (!self)
        co_return;
    m_busy = false;
    m_error = error;
    // The draft is not refilled on success. The bar goes once the store's channel equals the
    // draft, seen either here or in `follow`.
    refreshBars();
}

QCoro::Task<> ChannelSettings::remove()
{
    const Channel *held = channel();
    if (!held || m_busy)
        co_return;
    QPointer self(this);
    const L10n &l10n = L10n::of();
    const bool sure = co_await confirm(this, l10n.deleteChannel(), l10n.channelDeleteBody(held->name),
                                       l10n.deleteAction());
    // The question can outlast the dialog, so the guard is tested here and again after the
    // request.
    if (!sure || !self)
        co_return;
    const bool deleted = co_await attempt(this, m_ws.admin().deleteChannel(m_guildId, m_channelId));
    if (deleted && self)
        accept();
}

QCoro::Task<> openChannelSettings(QWidget *context, Workspace &workspace, QString guildId, QString channelId)
{
    if (!context)
        co_return;
    ModalPlacement placement;
    placement.width = servers_metrics::channelSettingsWidth;
    placement.height = servers_metrics::channelSettingsHeight;
    co_await showModalOnce(new ChannelSettings(workspace, std::move(guildId), std::move(channelId), context->window()),
                           placement);
}

} // namespace tarvolin
