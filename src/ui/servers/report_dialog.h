// ReportDialog: reports a message, an account or a server to the service's staff with one of
// nine reasons and optional details. A send outlives the dialog; once it is closed, its outcome
// shows nothing.
#pragma once

#include "api/models/wire_enums.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

class QPushButton;

namespace tarvolin {

class ChoiceChip;
class LimitedTextEdit;
class Workspace;

class ReportDialog : public QDialog
{
    Q_OBJECT

public:
    using Target = QList<std::pair<QString, QString>>;

    // The reason codes in the order shown.
    static const QStringList &reasons();
    // The name of a reason code; an unknown one reads as "other".
    static QString reasonName(const QString &reason);

    ReportDialog(Workspace &workspace, ReportKind kind, Target target, const QString &title, QWidget *parent = nullptr);

    void choose(const QString &reason);
    const std::optional<QString> &reason() const { return m_reason; }
    LimitedTextEdit *details() const { return m_details; }
    QPushButton *sendButton() const { return m_send; }
    // Sends and, while the dialog is open, closes it and thanks the user.
    QCoro::Task<> send();

private:
    void refresh();

    Workspace &m_ws;
    const ReportKind m_kind;
    const Target m_target;
    std::optional<QString> m_reason;
    bool m_busy = false;
    QList<ChoiceChip *> m_chips;
    LimitedTextEdit *m_details;
    QPushButton *m_send;
};

// Opens the dialog and completes when it closes.
QCoro::Task<> openReport(QWidget *context, Workspace &workspace, ReportKind kind, ReportDialog::Target target,
                         QString title);

} // namespace tarvolin
