/*
 * Lays buttons out in one QBoxLayout and turns its direction as the width changes. Each resize
 * hands the new width to arrange(), which compares it with the summed size hints of the buttons,
 * so the choice rests on what one line needs and not on how the buttons lie now.
 */
#include "ui/update/button_row.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace tarvolin {

ButtonRow::ButtonRow(const QList<QWidget *> &buttons, int gap, int stackedGap, QWidget *parent)
    : QWidget(parent), m_buttons(buttons), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)), m_gap(gap),
      m_stackedGap(stackedGap)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(gap);
    m_layout->addStretch(1);
    for (QWidget *button : buttons)
        m_layout->addWidget(button, 0, Qt::AlignRight);
}

int ButtonRow::lineWidth() const
{
    int width = 0;
    int shown = 0;
    for (const QWidget *button : m_buttons) {
        // Asked relative to the row, so a hidden row still counts the buttons that would show with
        // it.
        if (button->isVisibleTo(this)) {
            width += button->sizeHint().width();
            ++shown;
        }
    }
    // Gaps lie only between shown buttons: 100 and 120 with a gap of 8 need 228, and no shown
    // button needs 0, not -8.
    return width + std::max(0, shown - 1) * m_gap;
}

bool ButtonRow::isStacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

void ButtonRow::arrange(int width)
{
    const bool stack = lineWidth() > width;
    if (stack == isStacked())
        return;
    m_layout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(stack ? m_stackedGap : m_gap);
}

void ButtonRow::resizeEvent(QResizeEvent *event)
{
    arrange(event->size().width());
    QWidget::resizeEvent(event);
}

} // namespace tarvolin
