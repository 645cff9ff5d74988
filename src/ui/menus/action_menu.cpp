/*
 * Shows the action list in a popup window sized to its bordered panel. The constructor builds the
 * panel, hands its list to the base class, and only then measures itself and moves to the place
 * that placement() works out. Every way of closing passes through hiding: dismiss() merely hides,
 * and hideEvent() reports the end without a choice.
 */
#include "ui/menus/action_menu.h"

#include "design_system/compositing.h"
#include "design_system/theme.h"
#include "ui/menus/menus_metrics.h"

#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace menus_metrics;

ActionMenuPanel::ActionMenuPanel(const QList<ActionEntry> &entries, const std::optional<QuickReactions> &quick,
                                 QWidget *parent)
    : QFrame(parent), m_list(new ActionList(ActionForm::Menu, entries, quick, this))
{
    setFixedWidth(menuWidth);
    auto *fill = new QVBoxLayout(this);
    // The border is painted inside the panel, so its thickness is added to the padding to keep the
    // entries clear of it.
    const int inside = menuPadding + tokens::thinLine;
    fill->setContentsMargins(inside, inside, inside, inside);
    fill->addWidget(m_list);
}

void ActionMenuPanel::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = tokens::thinLine / 2.0;
    painter.setPen(QPen(palette.borderStrong, tokens::thinLine));
    painter.setBrush(palette.surface);
    const qreal radius = Compositing::cornerOf(this, menuRadius);
    // A pen is centred on its path; pulling the rectangle in by half its width keeps the whole
    // border within the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
}

ActionMenu::ActionMenu(QWidget *owner, QPoint position, const QList<ActionEntry> &entries,
                       const std::optional<QuickReactions> &quick)
    : ActionChooser(owner->window(), Qt::Popup | Qt::FramelessWindowHint),
      m_panel(new ActionMenuPanel(entries, quick, this))
{
    // The popup's window is exactly the panel: rounded while the desktop composites, square
    // otherwise.
    Compositing::seeThrough(this);
    auto *room = new QVBoxLayout(this);
    room->setContentsMargins(0, 0, 0, 0);
    room->addWidget(m_panel);
    setList(m_panel->list());

    // The size has to be settled before the placement, which decides by it whether to flip.
    adjustSize();
    const QWidget *window = owner->window();
    QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The menu is kept within the part of the owner's window that lies on the usable area of the
    // screen.
    if (const QScreen *screen = window->screen())
        area = area.intersected(screen->availableGeometry());
    const QPoint corner = placement(position, m_panel->sizeHint().expandedTo(m_panel->size()), area);
    move(corner);
}

QPoint ActionMenu::placement(QPoint position, QSize size, const QRect &area)
{
    int x = position.x();
    int y = position.y();
    // QRect::right() is the last pixel inside, hence the + 1. In an area from 0 to 799, a 240-wide
    // menu at 700 would end at 940, past 800, so it opens at 460 instead.
    if (x + size.width() > area.right() + 1)
        x = position.x() - size.width();
    if (y + size.height() > area.bottom() + 1)
        y = position.y() - size.height();
    // A flip can overshoot the near edge: in an area 300 wide, 100 flips to -140 and is brought
    // back to 0. The inner max keeps the bounds in order when the menu is larger than the area, so
    // the left and top edges win.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

void ActionMenu::hideEvent(QHideEvent *event)
{
    // A click elsewhere hides the popup: that closes it without a choice.
    ActionChooser::hideEvent(event);
    finish({});
}

void ActionMenu::dismiss()
{
    hide();
}

} // namespace tarvolin
