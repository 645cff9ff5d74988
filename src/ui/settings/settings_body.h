// SettingsBody: the scrolling body of a settings page: its rows in a column at most 720 wide,
// with 20 pixels around, at the top left.
#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace tarvolin {

class SettingsBody : public QScrollArea
{
    Q_OBJECT

public:
    explicit SettingsBody(QWidget *parent = nullptr);

    // Adds `row` (taken over) at the end of the column.
    void add(QWidget *row);
    void addSpace(int height);
    // A 1-pixel line across the column.
    void addDivider();
    // Removes every row.
    void clear();
    QWidget *column() const { return m_column; }

private:
    QWidget *m_column;
    QVBoxLayout *m_rows;
};

} // namespace tarvolin
