// A window's old look laid over it and faded out, so that a theme change blends in.
#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace tarvolin {

class ThemeFade : public QWidget
{
    Q_OBJECT

public:
    // Covers `window` with `oldLook` and fades it out over the theme-change time, replacing a
    // fade that is still running there.
    static void start(QWidget *window, const QPixmap &oldLook);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemeFade(QWidget *window, const QPixmap &oldLook);

    QPixmap m_oldLook;
    qreal m_opacity = 1.0;
};

} // namespace tarvolin
