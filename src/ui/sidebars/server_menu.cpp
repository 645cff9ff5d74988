/*
 * A button that shows a server's name and opens the menu of what the user can do there. A click
 * starts open(), which has groups() build the entries from the store's present state; choosing an
 * entry starts run() as a task of its own, and that carries out the act. The server is kept by id
 * and looked up again at each of these steps, so one that has gone from the store gives an empty
 * menu, an empty name or no act. Leaving asks for confirmation first.
 */
#include "ui/sidebars/server_menu.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/views_metrics.h"
#include "ui/menus/show_actions.h"
#include "ui/sidebars/sidebar_metrics.h"

#include <QFontMetrics>
#include <QPainter>

namespace tarvolin {

using namespace sidebar_metrics;

namespace {
constexpr int kChevron = 16;
constexpr QRgb kCoverShadow = 0x80000000;
}

ServerMenu::ServerMenu(Workspace &store, SidebarActions actions, QString guildId, bool onCover,
                       QWidget *parent)
    : QAbstractButton(parent), m_store(store), m_actions(actions), m_guildId(std::move(guildId)),
      m_onCover(onCover)
{
    setToolTip(L10n::of().serverMenu());
    setCursor(Qt::PointingHandCursor);
    // Has Qt repaint the button when the pointer enters or leaves, which the underMouse() check in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (const GuildView *view = m_store.servers().guildView(m_guildId))
        setAccessibleName(view->guild.name);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // open() is a coroutine and a clicked handler cannot await it, so m_tasks starts it.
        m_tasks.start([&] { return open(); }, QStringLiteral("sidebar: server menu"));
    });
}

QSize ServerMenu::sizeHint() const
{
    // The height is binding because the vertical policy is Fixed; it leaves room for a gap above
    // and below in the panel's header. The width is a mere preference, as the button expands.
    return {200, views_metrics::panelHeaderHeight - 2 * gap};
}

QList<ActionGroup> ServerMenu::groups()
{
    const GuildView *view = m_store.servers().guildView(m_guildId);
    if (!view)
        return {};
    const QString &me = m_store.account().me().id;
    // Takes both: settings that can be opened at all, and this user's right to them in this
    // server.
    const bool settings = m_actions.servers.canOpenServerSettings() && mayOpenServerSettings(*view, me);
    const auto offered = [this](ServerAct act) {
        switch (act) {
        case ServerAct::Invite:
            return m_actions.servers.canInvite();
        case ServerAct::Channel:
            return m_actions.servers.canCreateChannel();
        case ServerAct::Report:
            return m_actions.reports.canReport();
        // The remaining acts are not held back here; whether settings belong in the list was
        // already told to serverActs() through the flag above.
        default:
            return true;
        }
    };
    QList<ActionGroup> groups;
    // An entry may be chosen after this button is destroyed, so the actions hold a guarded pointer
    // and check it before touching m_tasks.
    QPointer self(this);
    for (const QList<ServerAct> &acts : keepOffered(serverActs(*view, me, settings), offered)) {
        ActionGroup group;
        for (const ServerAct act : acts) {
            MessageAction entry;
            entry.icon = serverActIcon(act);
            entry.label = serverActLabel(act);
            entry.danger = act == ServerAct::Leave;
            if (act == ServerAct::HideMuted && m_store.servers().hidesMuted(m_guildId))
                entry.detail = QStringLiteral("✓");
            // A note is a line to read, so it gets no action; run() has an empty case for it.
            if (act != ServerAct::Note) {
                entry.action = [self, act] {
                    if (self)
                        self->m_tasks.start([&] { return self->run(act); },
                                            QStringLiteral("sidebar: server entry"));
                };
            }
            group.append(entry);
        }
        groups.append(group);
    }
    return groups;
}

QCoro::Task<> ServerMenu::open()
{
    // The button's lower left corner on the screen, so the menu hangs below it.
    const QPoint under = mapToGlobal(QPoint(0, height()));
    co_await showActionMenu(this, under, groups());
}

QCoro::Task<> ServerMenu::run(ServerAct act)
{
    // Looked up anew because the server may have gone while the menu stood open. The pointer is
    // not used after the one co_await below, when it might no longer hold.
    const GuildView *view = m_store.servers().guildView(m_guildId);
    if (!view)
        co_return;
    switch (act) {
    case ServerAct::Invite:
        m_actions.servers.openInvite(this, m_guildId);
        break;
    case ServerAct::Channel:
        m_actions.servers.createChannel(this, m_guildId, std::nullopt);
        break;
    case ServerAct::Notify:
        // Nothing stands above a server to follow.
        m_actions.channels.openNotify(this, view->guild.name, m_guildId, false);
        break;
    case ServerAct::HideMuted:
        m_store.servers().setHidesMuted(m_guildId, !m_store.servers().hidesMuted(m_guildId));
        break;
    case ServerAct::Settings:
        m_actions.servers.openServerSettings(this, m_guildId);
        break;
    case ServerAct::Report:
        m_actions.reports.openReport(this, ReportKind::Guild, {{QStringLiteral("guild_id"), m_guildId}},
                                     L10n::of().reportTheServer());
        break;
    case ServerAct::Leave:
        co_await leave();
        break;
    case ServerAct::Note:
        break;
    }
}

QCoro::Task<> ServerMenu::leave()
{
    const GuildView *view = m_store.servers().guildView(m_guildId);
    if (!view)
        co_return;
    const L10n &l10n = L10n::of();
    // Taken before the wait for an answer, so that nothing after it needs the view, which the
    // store may have dropped by then.
    const QString name = view->guild.name;
    QPointer self(this);
    const bool confirmed = co_await confirm(
        this, l10n.leaveServer(),
        l10n.youWillLeaveToCome(name),
        l10n.leave());
    // The button may be destroyed while the question is open. Until self has been checked, neither
    // this nor m_guildId may be touched.
    if (!confirmed || !self)
        co_return;
    co_await attempt(this, m_store.admin().leaveGuild(m_guildId));
}

void ServerMenu::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const GuildView *view = m_store.servers().guildView(m_guildId);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.hover);
        p.drawRoundedRect(QRectF(rect()), views_metrics::navRowRadius, views_metrics::navRowRadius);
    }
    const QColor colour = m_onCover ? palette.white : palette.text;
    // Keeps a strip of kChevron + gap free at the right. The name is elided to the rest, and the
    // chevron starts where the text area ends, which leaves the gap at the button's edge: at a
    // width of 200 with a gap of 4, the text gets 180 and the chevron stands from 180 to 196.
    const QRect text = rect().adjusted(0, 0, -(kChevron + gap), 0);
    const QFont font = TarvolinTheme::font(views_metrics::panelTitle);
    p.setFont(font);
    p.setPen(colour);
    const QString name = QFontMetrics(font).elidedText(view ? view->guild.name : QString(), Qt::ElideRight, text.width());
    if (m_onCover) {
        // A soft shadow keeps the name readable over any picture.
        p.setPen(QColor::fromRgba(kCoverShadow));
        // Goes first and one pixel lower, so the name drawn next covers all but its lower edge.
        p.drawText(text.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, name);
        p.setPen(colour);
    }
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
    const QPoint at(text.right() + 1, (height() - kChevron) / 2);
    p.drawPixmap(at, TarvolinIcon::pixmap(QStringLiteral("chevron"), kChevron,
                                          m_onCover ? palette.white : palette.textSecondary, devicePixelRatioF()));
}

} // namespace tarvolin
