// A plain stand-in for the signed-in account's shell, which is not built yet: a title and a line
// in the active language.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class Placeholder : public QWidget
{
    Q_OBJECT

public:
    // `account` is the id of the signed-in account whose shell this stands for.
    explicit Placeholder(QString account, QWidget *parent = nullptr);

    const QString &account() const { return m_account; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void restyle();

    QString m_account;
    QLabel *m_title;
    QLabel *m_text;
};
