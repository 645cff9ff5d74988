// The sign-in page's title line with the product mark set in it, right before the product's name
// (or before the whole title when the name is not in it).
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace tarvolin {

class SignInTitle : public QWidget
{
    Q_OBJECT

public:
    explicit SignInTitle(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void restyle();

private:
    QString m_text;
    QLabel *m_before;
    QLabel *m_after;
};

} // namespace tarvolin
