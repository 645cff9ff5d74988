// SwitcherList: the quick switcher's rows, painted: the section labels, one row per place (the
// star of a favourite or the place's icon, its name, its detail, mentions and the Enter key cap
// of the way back) and, without rows, the empty state. Only the lines in view are painted.
#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

namespace tarvolin {

// One line of the list: a section label or a place's row.
struct SwitcherEntry {
    enum class Kind { Label, Row };

    Kind kind = Kind::Row;
    QString text;          // the label's, or the row's name
    QString icon;          // empty when the star stands in front
    bool star = false;
    QString detail;
    int mentions = 0;
    bool enter = false;    // the way back: Enter goes there
    bool unread = false;
    bool muted = false;
};

// What a list without rows says.
enum class SwitcherEmpty { NothingFound, CaughtUp };

class SwitcherList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit SwitcherList(QWidget *parent = nullptr);

    void setEntries(QList<SwitcherEntry> entries, SwitcherEmpty empty);
    const QList<SwitcherEntry> &entries() const { return m_entries; }
    SwitcherEmpty empty() const { return m_empty; }
    // What the list says while it has no rows.
    QString emptyMessage() const;
    int rowCount() const { return int(m_rows.size()); }
    // The row shown selected, brought into view when `reveal`; -1 for none.
    void setSelected(int row, bool reveal = true);
    int selected() const { return m_selected; }
    // Where row `row` lies in the viewport.
    QRect rowRect(int row) const;

    // As tall as its lines, at most 400 pixels.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A row was clicked.
    void activated(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int contentHeight() const;
    int rowAt(QPoint at) const;
    void updateRange();
    void paintRow(QPainter &painter, const QRect &rect, const SwitcherEntry &entry, bool selected,
                  bool hovered) const;
    void paintEmpty(QPainter &painter) const;

    QList<SwitcherEntry> m_entries;
    QList<int> m_tops;   // of each entry, in content coordinates
    QList<int> m_rows;   // the entry of each row
    SwitcherEmpty m_empty = SwitcherEmpty::NothingFound;
    int m_selected = -1;
    int m_hovered = -1;
    int m_pressed = -1;
};

} // namespace tarvolin
