// Keeps a panel filled with the surface colour of the theme in force: the panel's own palette
// holds the fill, so it is set again whenever the theme changes.
#pragma once

#include <QObject>

class QWidget;

namespace tarvolin {

class SurfaceFill : public QObject
{
    Q_OBJECT

public:
    // Fills `panel` now and after every theme change; `panel` is the parent.
    explicit SurfaceFill(QWidget *panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();

    QWidget *m_panel;
};

} // namespace tarvolin
