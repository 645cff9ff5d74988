// BetaTag: the "Beta" label beside a feature still being tested, with a soft glow in the dark
// theme.
#pragma once

#include <QWidget>

class QGraphicsDropShadowEffect;

namespace tarvolin {

class BetaTag : public QWidget
{
    Q_OBJECT

public:
    explicit BetaTag(QWidget *parent = nullptr);

    bool hasGlow() const;
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QGraphicsDropShadowEffect *m_glow;
};

} // namespace tarvolin
