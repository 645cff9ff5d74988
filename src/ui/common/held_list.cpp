/*
 * Nests a column of limited width in a scroll area and hands back the column's layout, which is
 * still empty.
 */
#include "ui/common/held_list.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvolin {

QVBoxLayout *addHeldList(QVBoxLayout *page, QWidget *owner, int inset, int greatestWidth, int spacing)
{
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(inset, inset, inset, inset);
    auto *held = new QWidget(body);
    held->setMaximumWidth(greatestWidth);
    auto *list = new QVBoxLayout(held);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(spacing);
    auto *across = new QHBoxLayout;
    // The column grows first, up to its limit, and the empty stretch gets what is left: with 760
    // pixels to share and a limit of 600, that is 160.
    across->addWidget(held, 1);
    across->addStretch(0);
    bodyColumn->addLayout(across);
    bodyColumn->addStretch(1);
    auto *scroll = new QScrollArea(owner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // From here the scroll area owns the body.
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(scroll, 1);
    return list;
}

} // namespace tarvolin
