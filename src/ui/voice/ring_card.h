// RingCard: the card of a conversation's incoming call: who calls, in a group or to the user
// alone, with "Decline", which only stops the ring, and "Answer", focused as it shows. It is
// empty and takes no room while the conversation or its caller is unknown.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace tarvolin {

class ElidedLabel;
class Workspace;

class RingCard : public QWidget
{
    Q_OBJECT

public:
    RingCard(Workspace &store, const QString &channelId, std::function<void()> answer, QWidget *parent = nullptr);

    bool isEmpty() const { return m_answer == nullptr; }
    QPushButton *answerButton() const { return m_answer; }
    QPushButton *declineButton() const { return m_decline; }
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_caller;
    bool m_group = false;
    QString m_title;
    QString m_subtitle;
    ElidedLabel *m_subtitleLabel = nullptr;
    QPushButton *m_decline = nullptr;
    QPushButton *m_answer = nullptr;
};

} // namespace tarvolin
