// A few lines of plain text that stop at a length limit, typed or pasted, with the count shown
// under them.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class QLabel;

namespace tarvolin {

class LimitedTextEdit : public QWidget
{
    Q_OBJECT

public:
    LimitedTextEdit(int limit, int maxLines, QWidget *parent = nullptr);

    QPlainTextEdit *edit() const { return m_edit; }
    QString text() const { return m_edit->toPlainText(); }
    QString counterText() const;

private:
    void clip();

    const int m_limit;
    QPlainTextEdit *m_edit;
    QLabel *m_counter;
};

} // namespace tarvolin
