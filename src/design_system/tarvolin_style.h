// The app's widget style: Fusion, which follows the palette everywhere, with popup menus cut to
// the rounded shape of the theme's style sheet (a window shape, so no compositor is needed) and
// Enter activating a focused button as Space does. The keyboard focus ring is FocusRing's.
#pragma once

#include <QProxyStyle>

namespace tarvolin {

class TarvolinStyle : public QProxyStyle
{
    Q_OBJECT

public:
    TarvolinStyle();

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;


protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tarvolin
