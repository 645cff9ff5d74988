// The card of the shell's column of floating cards (message popups, the update and notes cards):
// at most 360 wide and 70 % of the window tall, its content scrolling inside when taller; it
// fades and slides in from the right over 180 ms, at once when motion is reduced.
#pragma once

#include <QWidget>

class QGraphicsDropShadowEffect;
class QScrollArea;
class QVariantAnimation;

namespace tarvolin {

class FloatingCard : public QWidget
{
    Q_OBJECT

public:
    // Takes `child` as its content.
    explicit FloatingCard(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    // 0 before the entrance, 1 once the card stands in its place.
    double shown() const { return m_value; }

    QSize sizeHint() const override;
    // A window narrower than the card squeezes it.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void enter();
    void setValue(double eased);
    void placeContent();
    int tallest() const;

    QWidget *m_child;
    QScrollArea *m_scroll;
    QGraphicsDropShadowEffect *m_shadow;
    QVariantAnimation *m_entrance = nullptr;   // made on first showing
    double m_value = 0;
    QWidget *m_window = nullptr;               // whose height bounds the card
};

} // namespace tarvolin
