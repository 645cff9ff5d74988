// WrapLayout: items in rows that wrap to the width, a fixed gap between items and between rows;
// its height follows its width. Rows are centred (a bar of buttons, asking for one row's width)
// or start at the left (chips in a form, asking only for the widest item's).
#pragma once

#include <QLayout>
#include <QList>

namespace tarvolin {

class WrapLayout : public QLayout
{
public:
    enum class Rows { Centred, Start };

    explicit WrapLayout(int gap, QWidget *parent = nullptr, Rows rows = Rows::Centred);
    ~WrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in `rect` (only measures unless `apply`); the height used.
    int arrange(const QRect &rect, bool apply) const;

    int m_gap;
    Rows m_rows;
    QList<QLayoutItem *> m_items;
};

} // namespace tarvolin
