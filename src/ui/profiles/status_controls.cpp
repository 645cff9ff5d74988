/*
 * Builds the rows with which users change their own presence, and the popup that offers the
 * statuses. A tap on the status row opens a StatusMenu parented to the window; picking an item
 * closes the menu and starts the write in the workspace's own task scope. The rows show the
 * account as it was when they were built, and nothing here updates them in place. A second row
 * opens the dialog for the status line.
 */
#include "ui/profiles/status_controls.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/profile_writes.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/formatters.h"
#include "ui/common/modal_layer.h"
#include "ui/common/nav_row.h"
#include "ui/common/status_dot.h"
#include "ui/common/themed_icon.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/profiles/status_line_dialog.h"
#include "ui/settings/settings_text.h"
#include "ui/text/status_line_text.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

namespace {

// The current status gets a check mark four larger than its dot; the other items get no trailing
// widget. `onTap` is moved into the row.
NavRow *statusItem(PresenceStatus status, bool current, std::function<void()> onTap, QWidget *parent)
{
    auto *row = new NavRow({.label = statusName(L10n::of(), status)}, std::move(onTap), statusRowHeight, parent);
    row->setLeading(new StatusDot(status, statusMenuDot, row));
    row->setTrailing(current ? new ThemedIcon(QStringLiteral("check"), statusMenuDot + 4, &TarvolinPalette::text, row)
                             : nullptr);
    return row;
}

// Opens the menu beside the row, or closes it when it is open.
void toggleMenu(Workspace &ws, QWidget *row, QPointer<StatusMenu> &open)
{
    // `open` turns null by itself once the closed menu is deleted, so the next tap builds a fresh
    // one.
    if (open) {
        open->close();
        return;
    }
    // The window, not the row, is the context for `attempt`: the row goes when the card is
    // rebuilt. The guarded pointer turns null if the window goes too.
    QPointer<QWidget> context(row->window());
    auto pick = [&ws, context](PresenceStatus status) {
        // The store outlives the card, which a status change rebuilds.
        ws.tasks().start([&] { return attempt(context, ws.profile().setStatus(status)); },
                         QStringLiteral("profiles: status"));
    };
    open = new StatusMenu(ws.account().me().status, std::move(pick), row->window());
    open->setAttribute(Qt::WA_DeleteOnClose);
    // The position is worked out in the row's coordinates, past its right edge and
    // `statusMenuRise` above its bottom, then mapped to the screen, because a popup is a top-level
    // window.
    open->move(row->mapToGlobal(QPoint(row->width() + statusMenuGapX, row->height() - statusMenuRise)));
    open->show();
}

}  // namespace

const QList<PresenceStatus> &offeredStatuses()
{
    static const QList<PresenceStatus> statuses{PresenceStatus::Online, PresenceStatus::Idle, PresenceStatus::Busy,
                                                PresenceStatus::Invisible};
    return statuses;
}

StatusMenu::StatusMenu(PresenceStatus current, std::function<void(PresenceStatus)> onPick, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setAccessibleName(statusName(L10n::of(), current));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::menuPadding, tokens::menuPadding, tokens::menuPadding, tokens::menuPadding);
    column->setSpacing(0);
    for (const PresenceStatus status : offeredStatuses()) {
        // Closing comes first, so the menu is gone from the screen before the write starts. With
        // WA_DeleteOnClose the deletion waits for the event loop, so this lambda and its copy of
        // `onPick` are still alive for the call that follows.
        NavRow *row = statusItem(status, status == current, [this, status, onPick] {
            close();
            onPick(status);
        }, this);
        row->setMinimumWidth(statusMenuLabel + 2 * statusMenuDot + 4 * views_metrics::navRowGap);
        column->addWidget(row);
    }
}

void StatusMenu::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setPen(QPen(palette.borderStrong, tokens::thinLine));
    p.setBrush(palette.surface);
    // A pen draws centred on its path, so the frame is pulled in by half a pixel to keep a
    // one-pixel line inside the widget: 10 by 10 gives a rectangle from 0.5 to 9.5.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void addStatusControls(Workspace &workspace, QVBoxLayout *column, QWidget *parent)
{
    const L10n &l10n = L10n::of();
    const Me &me = workspace.account().me();
    // The row's tap opens the menu beside the row itself.
    auto menu = std::make_shared<QPointer<StatusMenu>>();
    // The tap handler has to be handed over before the row it refers to exists, so it captures
    // this shared slot, which is filled right after construction. Copies of the handler share the
    // slot, and likewise the one menu pointer that lets a second tap find the open menu.
    auto row = std::make_shared<QPointer<NavRow>>();
    auto *status = new NavRow({.label = statusName(l10n, me.status)},
                              [&workspace, menu, row] {
                                  if (*row)
                                      toggleMenu(workspace, *row, *menu);
                              },
                              statusRowHeight, parent);
    *row = status;
    status->setLeading(new StatusDot(me.status, statusMenuDot, status));
    status->setTrailing(new ThemedIcon(QStringLiteral("chevron-right"), statusMenuDot + 4, &TarvolinPalette::textMuted,
                                       status));
    column->addWidget(status);
    if (me.status == PresenceStatus::Invisible)
        column->addWidget(settingsLabel(l10n.youLookOffline(), tokens::labelMedium, &TarvolinPalette::textMuted, parent));
    auto *line = new NavRow({.label = ownStatusLine(l10n, me.customStatus, me.activity), .icon = QStringLiteral("edit")},
                            [&workspace, parent] {
                                auto *dialog = new StatusLineDialog(workspace, parent->window());
                                dialog->setAttribute(Qt::WA_DeleteOnClose);
                                ModalLayer::open(dialog);
                            },
                            statusRowHeight, parent);
    column->addWidget(line);
}

} // namespace tarvolin
