// Segments: the segmented selector, a row of mutually exclusive options. It shows the selection
// it is given and reports each option the user picks (by pointer or keyboard: Tab moves between
// options, the arrow keys pick the next one, Space and Enter pick the focused one); the caller
// then sets the new selection.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace tarvolin {

// One option of a selector: its value, label, optional icon name and whether it can be picked.
template <typename T>
struct SegmentItem {
    T value;
    QString label;
    QString icon;
    bool enabled = true;
};

// The selector apart from its value type: the frame, its options, their looks and keys.
class SegmentsFrame : public QWidget
{
    Q_OBJECT

public:
    struct Entry {
        QString label;
        QString icon;
        bool enabled = true;
    };

    // Expanded: the options share the whole width equally. Compact: the row is as wide as its
    // options and scrolls sideways when its place is narrower.
    SegmentsFrame(const QList<Entry> &entries, bool expanded, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setSelectedIndexes(const QSet<int> &indexes);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user picked the option at `index`, whether it was selected or not.
    void picked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Option;
    class Row;

    void step(const Option *from, int direction);
    void reveal(Option *option);

    bool m_expanded;
    Row *m_row;
    QScrollArea *m_scroll = nullptr;
    QList<Option *> m_options;
};

// The typed selector: `onChange` receives a set holding exactly the value of the picked option.
// It may set the selection again but must not delete the selector (use deleteLater).
template <typename T>
class Segments : public SegmentsFrame
{
public:
    using Item = SegmentItem<T>;
    using OnChange = std::function<void(const QSet<T> &)>;

    Segments(QList<Item> items, const QSet<T> &selected, OnChange onChange, bool expanded = false,
             QWidget *parent = nullptr)
        : SegmentsFrame(entriesOf(items), expanded, parent),
          m_items(std::move(items)),
          m_onChange(std::move(onChange))
    {
        setSelected(selected);
        connect(this, &SegmentsFrame::picked, this, [this](int index) {
            if (m_onChange)
                m_onChange(QSet<T>{m_items.at(index).value});
        });
    }

    const QSet<T> &selected() const { return m_selected; }
    void setSelected(const QSet<T> &selected)
    {
        m_selected = selected;
        QSet<int> indexes;
        for (int i = 0; i < m_items.size(); ++i) {
            if (selected.contains(m_items.at(i).value))
                indexes.insert(i);
        }
        setSelectedIndexes(indexes);
    }

private:
    static QList<Entry> entriesOf(const QList<Item> &items)
    {
        QList<Entry> entries;
        for (const Item &item : items)
            entries.append({item.label, item.icon, item.enabled});
        return entries;
    }

    QList<Item> m_items;
    QSet<T> m_selected;
    OnChange m_onChange;
};

} // namespace tarvolin
