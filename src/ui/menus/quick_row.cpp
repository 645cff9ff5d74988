/*
 * Lays out the quick reactions as equally wide buttons and reports them by index. The faces come
 * first and the picker's button last, an order that the list's quickChoice() depends on when it
 * turns an index into an action.
 */
#include "ui/menus/quick_row.h"

#include "ui/common/themed_icon.h"
#include "ui/menus/menus_metrics.h"
#include "ui/menus/quick_button.h"

#include <QEvent>
#include <QHBoxLayout>

namespace tarvolin {

using namespace menus_metrics;

QuickRow::QuickRow(ActionForm form, const QuickReactions &quick, QWidget *parent) : QWidget(parent)
{
    const bool menu = form == ActionForm::Menu;
    const int height = menu ? quickMenuHeight : quickSheetHeight;
    auto *row = new QHBoxLayout(this);
    if (menu)
        row->setContentsMargins(quickMenuPadding, quickMenuPadding, quickMenuPadding, quickMenuPadding);
    else
        row->setContentsMargins(quickSheetPaddingX, 0, quickSheetPaddingX, quickSheetBelow);
    row->setSpacing(menu ? quickMenuGap : quickSheetGap);
    for (const QuickReactions::Face &face : quick.faces)
        m_buttons.append(new QuickButton(height, face(), {}, this));
    // The full picker's button only while there is a picker to open.
    if (quick.onMore)
        m_buttons.append(new QuickButton(height, new ThemedIcon(QStringLiteral("react"), reactIcon,
                                                                &TarvolinPalette::textSecondary),
                                         quick.moreLabel, this));
    for (int i = 0; i < m_buttons.size(); ++i) {
        QuickButton *button = m_buttons.at(i);
        // Equal stretch shares the width evenly, whatever the faces measure.
        row->addWidget(button, 1);
        button->installEventFilter(this);
        connect(button, &QuickButton::clicked, this, [this, i] { Q_EMIT pressed(i); });
    }
}

bool QuickRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        // The cast pointer is only compared with the stored ones; an object that is not a button
        // of this row gives -1.
        const int index = int(m_buttons.indexOf(static_cast<QuickButton *>(watched)));
        if (index >= 0)
            Q_EMIT entered(index);
    }
    // The event is passed on, so the button still sees the pointer enter and can light up.
    return QWidget::eventFilter(watched, event);
}

} // namespace tarvolin
