// The app's widget style: Fusion, which follows the palette, with the app's own looks painted
// over it from the palette in force and the tokens: buttons by their look, check boxes, text
// fields, sliders, scroll bars, menus, dialogs, cards and the dialog labels. Popup menus are
// rounded where the desktop composites and square otherwise, and Enter activates a focused button
// as Space does. The keyboard focus ring is FocusRing's.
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

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl sub, const QWidget *widget) const override;

    // Polishes every widget again, so fonts and colours set at polish follow a new theme.
    static void repolishAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawCheckBox(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawPushButton(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawSlider(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawIconToolButton(const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const;
    void drawTabScrollButton(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawComboBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
};

} // namespace tarvolin
