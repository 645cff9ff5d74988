// ForwardDialog: sends one message on to up to five chats, with an optional note: a card of the
// message, a search over the targets, the target list with check boxes, the note and the send
// button. A centred dialog on a wide window, a sheet from the bottom on a narrow one.
#pragma once

#include "api/models/message.h"
#include "api/task_scope.h"
#include "ui/common/modal_layer.h"
#include "ui/messages/forward_targets.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarvolin {

class Workspace;

class ForwardDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWideFrom = 600;
    static constexpr int kWideWidth = 480;
    // A centred dialog on wide windows, a sheet from the bottom on narrow ones.
    static constexpr ModalPlacement kPlacement{.width = kWideWidth, .narrowForm = NarrowForm::Sheet};

    ForwardDialog(Workspace &store, Message message, bool wide, QWidget *parent = nullptr);

    // The chosen channel ids in the order they were picked.
    const QStringList &picked() const { return m_picked; }
    bool isBusy() const { return m_busy; }
    bool hasFailed() const { return m_failed; }

    QLineEdit *search() const { return m_search; }
    QLineEdit *note() const { return m_note; }
    QListWidget *list() const { return m_list; }
    QPushButton *sendButton() const { return m_send; }
    QLabel *countLabel() const { return m_count; }
    // Picks the target, or unpicks it when it was picked; nothing for a sixth.
    void toggle(const QString &id);
    void send();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> sending();
    void rebuild();
    void refresh();

    QPointer<Workspace> m_store;
    Message m_message;
    bool m_wide;
    QList<ForwardTarget> m_targets;
    QStringList m_picked;
    bool m_busy = false;
    bool m_failed = false;
    QLineEdit *m_search;
    QLabel *m_recent;
    QListWidget *m_list;
    QLabel *m_empty;
    QLineEdit *m_note;
    QLabel *m_error;
    QLabel *m_count = nullptr;
    QPushButton *m_send;
    TaskScope m_tasks;
};

// Shows the dialog for the message; the picked ids after a successful forward, none when closed.
QCoro::Task<std::optional<QStringList>> openForward(QWidget *context, Workspace &store, Message message);

} // namespace tarvolin
