// CountBadge: a red pill with a count ("99+" from 100 on), read by screen readers as its label.
// Painted lists draw it with CountBadge::paint.
#pragma once

#include <QWidget>

class QPainter;

namespace tarvolin {

struct TarvolinPalette;

class CountBadge : public QWidget
{
    Q_OBJECT

public:
    // Without a label, screen readers read the number.
    explicit CountBadge(int count, const QString &label = {}, QWidget *parent = nullptr);

    // "0" to "99", then "99+".
    static QString text(int count);
    static QSize sizeFor(int count);
    // Paints the badge at its size with its top-left corner at `at`.
    static void paint(QPainter *painter, QPoint at, int count, const TarvolinPalette &palette);

    int count() const { return m_count; }
    void setCount(int count, const QString &label = {});
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
};

} // namespace tarvolin
