// RequestBar: above the composer of a conversation that someone who is not a friend opened with
// the user: "… is not your friend and wants to talk." with Accept and Decline.
#pragma once

#include "api/task_scope.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tarvolin {

class Workspace;

class RequestBar : public QWidget
{
    Q_OBJECT

public:
    RequestBar(Workspace &store, QString channelId, const QString &name, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    QString text() const;
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *declineButton() const { return m_decline; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void answer(bool accept);
    void setBusy(bool busy);

    Workspace &m_store;
    QString m_channelId;
    QLabel *m_text;
    QPushButton *m_accept;
    QPushButton *m_decline;
    bool m_busy = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
