// QuickRow: the quick reactions above a menu's or a sheet's actions: one button per face, each
// an equal share of the width, then the button that opens every reaction.
#pragma once

#include "ui/menus/action_entries.h"

#include <QList>
#include <QWidget>

namespace tarvolin {

class QuickButton;

class QuickRow : public QWidget
{
    Q_OBJECT

public:
    QuickRow(ActionForm form, const QuickReactions &quick, QWidget *parent = nullptr);

    // The faces' buttons, then the "more" button.
    const QList<QuickButton *> &buttons() const { return m_buttons; }

Q_SIGNALS:
    // `index` is a face's, or the number of faces for the "more" button.
    void pressed(int index);
    void entered(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QuickButton *> m_buttons;
};

} // namespace tarvolin
