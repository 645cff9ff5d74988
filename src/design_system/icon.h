// TarvolinIcon: one single-colour icon of the app's set, drawn by name from
// assets/icons/<name>.svg. An icon the set lacks draws nothing.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QAbstractButton;

namespace tarvolin {

class TarvolinIcon : public QWidget
{
    Q_OBJECT

public:
    // Without a colour the icon takes the surrounding icon colour: the nearest enclosing area's
    // (see setSurroundingColour), else its own foreground colour, the theme's text.
    TarvolinIcon(const QString &name, int size, QWidget *parent = nullptr);
    TarvolinIcon(const QString &name, int size, const QColor &colour, QWidget *parent = nullptr);

    void setName(const QString &name);
    // An invalid colour goes back to the surrounding colour.
    void setColour(const QColor &colour);
    QSize sizeHint() const override;

    // Gives the icons inside `area` that have no colour of their own `colour` (invalid: none).
    static void setSurroundingColour(QWidget *area, const QColor &colour);

    // The icon at `size` logical pixels in `colour` for a screen of `devicePixelRatio`; empty
    // when the set has no such icon. Rendered pixmaps are cached.
    static QPixmap pixmap(const QString &name, int size, const QColor &colour,
                          qreal devicePixelRatio = 1.0);
    // The icon for buttons, actions and menus, at any size: in `colour`, else in the text colour
    // of the theme in force; disabled, in its disabled text colour.
    static QIcon icon(const QString &name, const QColor &colour = {});

    // `button` shows `icon`, `side` pixels square, before its label with the app's gap.
    static void setLeadingIcon(QAbstractButton *button, const QIcon &icon, int side = 16);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor shownColour() const;

    QString m_name;
    int m_size;
    QColor m_colour;
};

} // namespace tarvolin
