// WarnNote: a warning line: a tinted panel with a warning-coloured left border, the warning icon
// and the text, announced to screen readers when shown.
#pragma once

#include <QWidget>

class QLabel;

namespace tarvolin {

class WarnNote : public QWidget
{
    Q_OBJECT

public:
    explicit WarnNote(const QString &text, QWidget *parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void colour();

    QLabel *m_text;
};

} // namespace tarvolin
