/*
 * Builds a fixed-height row from an optional leading view, a title and actions, and paints the
 * divider in the strip that the row leaves free at the bottom.
 */
#include "ui/common/panel_header.h"

#include "design_system/theme.h"
#include "ui/common/elided_label.h"
#include "ui/common/views_metrics.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tarvolin {

PanelHeader::PanelHeader(QWidget *title, QWidget *leading, const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent)
{
    using namespace views_metrics;
    setFixedHeight(panelHeaderHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // Children paint over their parent, so the bottom margin keeps them off the divider.
    row->setContentsMargins(0, 0, 0, tokens::thinLine);
    row->setSpacing(0);
    // Without a leading view a gap holds the title off the left edge; with one, the view starts at
    // the edge itself.
    if (leading)
        row->addWidget(leading);
    else
        row->addSpacing(panelHeaderGap);
    // The title alone has a stretch factor, so it takes the spare width and pushes the actions to
    // the end.
    row->addWidget(title, 1);
    for (QWidget *action : actions)
        row->addWidget(action);
}

PanelHeader::PanelHeader(const QString &title, QWidget *leading, const QList<QWidget *> &actions, QWidget *parent)
    : PanelHeader(new ElidedLabel(title, views_metrics::panelTitle, &TarvolinPalette::text), leading, actions,
                  parent)
{
}

void PanelHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - tokens::thinLine, width(), tokens::thinLine),
                     TarvolinTheme::paletteOf(this).border);
}

} // namespace tarvolin
