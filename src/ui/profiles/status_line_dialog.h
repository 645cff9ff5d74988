// StatusLineDialog: where the user sets the custom status (an emoji and a short text), when it
// clears, and the "playing" text; "Clear" removes both.
#pragma once

#include "api/task_scope.h"
#include "ui/text/status_line_text.h"

#include <QDateTime>
#include <QDialog>
#include <QList>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tarvolin {

class ChoiceChip;
class Workspace;

class StatusLineDialog : public QDialog
{
    Q_OBJECT

public:
    // `now` gives the local time the expiry counts from; tests feed it.
    using Clock = std::function<QDateTime()>;
    StatusLineDialog(Workspace &workspace, QWidget *parent, Clock now = &QDateTime::currentDateTime);

    StatusClear clearAfter() const { return m_clear; }
    void chooseClear(StatusClear clear);
    void save(bool clear);

private:
    QCoro::Task<> write(bool clear);
    void setBusy(bool busy);

    Workspace &m_ws;
    Clock m_now;
    QLineEdit *m_emoji;
    QLineEdit *m_text;
    QLineEdit *m_game;
    QList<ChoiceChip *> m_chips;
    QPushButton *m_clearButton;
    QPushButton *m_save;
    StatusClear m_clear = StatusClear::Never;
    bool m_busy = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
