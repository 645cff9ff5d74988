// IconAction: an icon button with a tooltip. Without an action it is disabled and drawn in the
// disabled colour, whatever colour it was given.
#pragma once

#include <QToolButton>

#include <functional>

namespace tarvolin {

class IconAction : public QToolButton
{
    Q_OBJECT

public:
    IconAction(const QString &icon, const QString &tooltip, std::function<void()> onPressed = {},
               QColor colour = {}, bool selected = false, QWidget *parent = nullptr);

    // The colour the icon is drawn in, in the palette in force.
    QColor iconColour() const;
    // The tooltip, which screen readers also speak as the button's name.
    void setLabel(const QString &label);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QString m_icon;
    bool m_hasAction;
    QColor m_colour;
};

} // namespace tarvolin
