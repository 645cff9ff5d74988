// The app's widget style: Fusion, which follows the palette everywhere, with popups prepared
// for the rounded shapes of the theme's style sheet, a keyboard focus ring in the palette's
// focus colour that follows a button's corners, and Enter activating a focused button as Space
// does.
#pragma once

#include <QProxyStyle>

class TarvolinStyle : public QProxyStyle
{
    Q_OBJECT

public:
    TarvolinStyle();

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
