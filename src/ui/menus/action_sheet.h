// ActionSheet: the action list as a modal sheet rising from the bottom of the window, at most 90 %
// of its height (scrolling beyond), over a scrim. A choice, Escape, a click on the scrim or
// dragging the handle down closes it.
#pragma once

#include "ui/menus/action_chooser.h"

class QScrollArea;
class QVariantAnimation;

namespace tarvolin {

class ActionSheet : public ActionChooser
{
    Q_OBJECT

public:
    ActionSheet(QWidget *owner, const QList<ActionEntry> &entries, const std::optional<QuickReactions> &quick);

    QWidget *panel() const;
    QScrollArea *scroll() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dismiss() override;

private:
    class Panel;

    void place();

    Panel *m_panel;
    QScrollArea *m_scroll;
    QVariantAnimation *m_rise;
    int m_lift = 0;   // how far below its place the rising sheet still is
};

} // namespace tarvolin
