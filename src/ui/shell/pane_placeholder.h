// A plain titled stand-in for a pane whose screen is not built yet, titled in the language in
// force.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class PanePlaceholder : public QWidget
{
    Q_OBJECT

public:
    PanePlaceholder(QString english, QString russian, QWidget *parent = nullptr);

    QString title() const;
    // Adds a button under the title; the pane's own actions (back, members, chat) stay usable.
    void addAction(QString english, QString russian, std::function<void()> action);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    struct Action
    {
        QString english;
        QString russian;
        QPushButton *button;
    };

    QString m_english;
    QString m_russian;
    QLabel *m_title;
    QList<Action> m_actions;
};
