// RequestsPage: the conversations from people who are not the account's friends, waiting for an
// answer: each row opens its conversation, accepts it or declines it. Their history is loaded
// for the preview without marking anything read, so the sender learns nothing from the visit.
#pragma once

#include "api/models/conversation.h"
#include "api/models/presence.h"
#include "api/task_scope.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class EmptyState;
class L10n;
class Workspace;

// What one request's row says.
struct RequestRowLook
{
    QString channelId;
    QString name;
    QString picture;
    std::optional<PresenceStatus> status;   // none for a group
    QString time;                           // empty without a loaded message
    QString text;                           // the last loaded message's text
    // The play invite the person wrote first with: its game and message; none without one.
    std::optional<QString> inviteGame;
    QString inviteText;

    static RequestRowLook of(const L10n &l10n, const Workspace &workspace, const Conversation &conversation,
                             const QDateTime &now);
    bool operator==(const RequestRowLook &) const = default;
};

// A row's time: hours and minutes when it falls on today's local date, else month and day.
QString requestTime(const L10n &l10n, const QDateTime &time, const QDateTime &now);

class RequestsPage : public QWidget
{
    Q_OBJECT

public:
    // `onOpened` runs after a conversation was opened from the page; `onBack`, given in the
    // narrow layout, returns to the navigation.
    RequestsPage(Workspace &workspace, std::function<void()> onOpened, std::function<void()> onBack = {},
                 QWidget *parent = nullptr);

    // The rows shown, in the store's order; empty with the empty state.
    QList<QWidget *> rows() const { return m_rows; }
    bool showsEmptyState() const { return m_empty != nullptr; }
    QString countLine() const;

    void open(const QString &channelId);
    void answer(const QString &channelId, bool accept);

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> preload(QString channelId);
    QCoro::Task<> answering(QString channelId, bool accept);
    void refresh();

    Workspace &m_ws;
    std::function<void()> m_onOpened;
    std::function<void()> m_onBack;
    QVBoxLayout *m_list;
    QList<QWidget *> m_rows;
    QPointer<QWidget> m_empty;
    QList<RequestRowLook> m_shown;   // so that an unrelated change keeps the rows
    TaskScope m_tasks;
};

} // namespace tarvolin
