// The app's widget style: Fusion, which follows the palette everywhere, with popups prepared
// for the rounded shapes of the theme's style sheet.
#pragma once

#include <QProxyStyle>

class TarvolinStyle : public QProxyStyle
{
    Q_OBJECT

public:
    TarvolinStyle();

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
};
