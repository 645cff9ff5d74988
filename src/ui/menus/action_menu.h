// ActionMenu: the compact menu at the pointer, a popup window holding an ActionMenuPanel: 240
// pixels wide, on the surface colour with a strong border, closed by a choice, Escape or a click
// elsewhere.
#pragma once

#include "ui/menus/action_chooser.h"

#include <QFrame>

namespace tarvolin {

class ActionMenuPanel : public QFrame
{
    Q_OBJECT

public:
    ActionMenuPanel(const QList<ActionEntry> &entries, const std::optional<QuickReactions> &quick,
                    QWidget *parent = nullptr);

    ActionList *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ActionList *m_list;
};

class ActionMenu : public ActionChooser
{
    Q_OBJECT

public:
    // A popup of `owner`'s window, its panel's corner at `position` (global) where it fits.
    ActionMenu(QWidget *owner, QPoint position, const QList<ActionEntry> &entries,
               const std::optional<QuickReactions> &quick);

    ActionMenuPanel *panel() const { return m_panel; }

    // Where a panel of `size` opens for a pointer at `position` inside `area`: below and to the
    // right of it, flipped to the other side where it would leave the area, and kept inside.
    static QPoint placement(QPoint position, QSize size, const QRect &area);

protected:
    void hideEvent(QHideEvent *event) override;
    void dismiss() override;

private:
    ActionMenuPanel *m_panel;
};

} // namespace tarvolin
