#include "ui/root/placeholder.h"

#include <QLabel>

QWidget *placeholder(const QString &name, QWidget *parent)
{
    auto *page = new QLabel(name, parent);
    page->setAlignment(Qt::AlignCenter);
    return page;
}
