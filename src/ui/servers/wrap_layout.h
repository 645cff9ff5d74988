// WrapLayout: items in a row that wraps onto further rows when the width runs out, with one gap
// between items and between rows.
#pragma once

#include <QLayout>
#include <QList>

namespace tarvolin {

class WrapLayout : public QLayout
{
public:
    WrapLayout(int gap, QWidget *parent = nullptr);
    ~WrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The height the items take in `rect`; places them when `place` is set.
    int arrange(const QRect &rect, bool place) const;

    const int m_gap;
    QList<QLayoutItem *> m_items;
};

} // namespace tarvolin
