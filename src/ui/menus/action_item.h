// ActionItem: one action's entry in a menu (icon, label, detail, key cap) or a sheet (a larger
// icon, label and detail), highlighted under the pointer or the keyboard. ActionLine: the line
// between groups.
#pragma once

#include "ui/menus/action_entries.h"

#include <QWidget>

namespace tarvolin {

class ActionItem : public QWidget
{
    Q_OBJECT

public:
    ActionItem(ActionForm form, MessageAction action, QWidget *parent = nullptr);

    const MessageAction &action() const { return m_action; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // The colour of the icon and the label in the palette in force.
    QColor labelColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void entered();
    void chosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ActionForm m_form;
    MessageAction m_action;
    bool m_highlighted = false;
};

class ActionLine : public QWidget
{
    Q_OBJECT

public:
    explicit ActionLine(ActionForm form, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ActionForm m_form;
};

} // namespace tarvolin
