// PinsDialog: the pinned messages of a channel, newest pin first as the server lists them, each
// with "Jump" and, where the user may, "Unpin". It asks once when it opens and again after an
// unpin or "Retry".
#pragma once

#include "api/models/channel.h"
#include "api/models/message.h"
#include "api/task_scope.h"

#include <QDialog>
#include <QList>

#include <functional>

class QScrollArea;
class QStackedLayout;

namespace tarvolin {

class Workspace;

class PinsDialog : public QDialog
{
    Q_OBJECT

public:
    PinsDialog(Workspace &store, Channel channel, bool mayUnpin, std::function<void(const QString &)> jump,
               QWidget *parent = nullptr);

    // Asks for the pinned messages again.
    void reload();
    // What the dialog shows: "loading", "failed", "empty" or "list".
    QString state() const { return m_state; }
    const QList<Message> &pins() const { return m_pins; }
    bool mayUnpin() const { return m_mayUnpin; }

private:
    void showLoading();
    void showFailure(const QString &sentence);
    void showPins(QList<Message> pins);
    QWidget *rowOf(const Message &message);
    void unpin(const Message &message);

    Workspace &m_store;
    Channel m_channel;
    bool m_mayUnpin;
    std::function<void(const QString &)> m_jump;
    QStackedLayout *m_content;
    QWidget *m_shown = nullptr;
    QString m_state;
    QList<Message> m_pins;
    quint64 m_asks = 0;
    TaskScope m_tasks;
};

} // namespace tarvolin
