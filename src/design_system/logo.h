// TarvolinLogo: the product mark on a rounded tile, accented while active. A change of size or
// fill animates; the mark's colour changes at once.
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tarvolin {

class TarvolinLogo : public QWidget
{
    Q_OBJECT

public:
    TarvolinLogo(int size, bool active, QWidget *parent = nullptr);

    int logoSize() const { return m_size; }
    bool isActive() const { return m_active; }
    void setLogoSize(int size);
    void setActive(bool active);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(int size, bool active);
    void setShown(qreal size, qreal activeness);

    int m_size;
    bool m_active;
    // What is drawn: the side and the share of the active fill, which move during a change.
    qreal m_shownSize;
    qreal m_shownActiveness;
    qreal m_fromSize = 0;
    qreal m_fromActiveness = 0;
    QVariantAnimation *m_change;
};

} // namespace tarvolin
