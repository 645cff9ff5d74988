/*
 * Covers its parent with a scrim and shows one panel at the right edge, made anew at each opening
 * by a maker set beforehand. Closing hides the drawer and drops the panel.
 */
#include "ui/shell/shell_drawer.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/shell/pane_placeholder.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarvolin {

// Hidden explicitly, or it would appear with its parent and isOpen() would be true.
ShellDrawer::ShellDrawer(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

void ShellDrawer::open(const Drawer &drawer)
{
    if (drawer.kind == DrawerKind::None)
        return;
    // Deleted later, since the old panel may be what asked for the new one.
    if (m_panel)
        m_panel->deleteLater();
    m_drawer = drawer;
    // Every kind but Members takes the profile maker; a maker must not return null.
    const auto &maker = drawer.kind == DrawerKind::Members ? m_membersMaker : m_profileMaker;
    QWidget *panel = maker ? maker(this) : new PanePlaceholder(&L10n::profile, this);
    panel->setAutoFillBackground(true);
    QPalette fill = panel->palette();
    fill.setColor(QPalette::Window, TarvolinTheme::paletteOf(this).surface);
    panel->setPalette(fill);
    m_panel = panel;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    place();
    show();
    raise();
    m_panel->show();
    // Without the focus, Escape would not reach keyPressEvent.
    setFocus();
}

void ShellDrawer::close()
{
    hide();
    if (m_panel)
        m_panel->deleteLater();
    m_drawer = {};
}

void ShellDrawer::place()
{
    // In a drawer 1000 wide, a panel of 300 starts at x = 700.
    if (m_panel)
        m_panel->setGeometry(width() - m_drawer.width, 0, m_drawer.width, height());
}

void ShellDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ShellDrawer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TarvolinTheme::paletteOf(this).scrim);
}

void ShellDrawer::mousePressEvent(QMouseEvent *event)
{
    // A press on the scrim, beside the panel, closes the drawer.
    if (!m_panel || !m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void ShellDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tarvolin
