#include "ui/settings/settings_body.h"

#include "ui/common/divider.h"
#include "ui/settings/settings_metrics.h"

#include <QFrame>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {


} // namespace

SettingsBody::SettingsBody(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *outer = new QHBoxLayout(holder);
    outer->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
    m_column = new QWidget(holder);
    m_column->setMaximumWidth(bodyMaxWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_rows = new QVBoxLayout(m_column);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // All the room the rows leave goes below them, never into a row that could grow.
    m_rows->addStretch(1);
    // Up to its greatest width the column takes the room; the rest stays empty to its right.
    outer->addWidget(m_column, 1);
    outer->addStretch(0);
    setWidget(holder);
}

void SettingsBody::add(QWidget *row)
{
    row->setParent(m_column);
    m_rows->insertWidget(m_rows->count() - 1, row);
}

void SettingsBody::addSpace(int height)
{
    m_rows->insertSpacing(m_rows->count() - 1, height);
}

void SettingsBody::addDivider()
{
    add(new Divider(Qt::Horizontal, m_column));
}

void SettingsBody::clear()
{
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace tarvolin
