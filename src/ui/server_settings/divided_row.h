// DividedRow: a row of a settings list with a 1-pixel line along its bottom.
#pragma once

#include <QWidget>

class QHBoxLayout;

namespace tarvolin {

class DividedRow : public QWidget
{
    Q_OBJECT

public:
    // The row's line of parts, 8 above and below them.
    explicit DividedRow(QWidget *parent = nullptr);

    QHBoxLayout *line() const { return m_line; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_line;
};

} // namespace tarvolin
