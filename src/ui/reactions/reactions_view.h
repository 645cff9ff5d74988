// The reactions dialog's content: one tab per reaction of the message and, for the chosen one,
// the people who reacted, with the buttons that take a reaction back. It follows the store, so
// counts, tabs and lists change with reaction events while it is open.
#pragma once

#include "api/models/expressions.h"
#include "api/models/member.h"
#include "api/models/message.h"
#include "api/task_scope.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tarvolin {

class Workspace;

class ReactionsView : public QWidget
{
    Q_OBJECT

public:
    // Opens a person's profile card at the row; does nothing when not given.
    using OpenProfile = std::function<void(QWidget *row, const Member &person)>;

    ReactionsView(Workspace &workspace, Message message, Expressions expressions,
                  std::optional<QString> emoji, bool narrow, QWidget *parent = nullptr);

    void setOpenProfile(OpenProfile open) { m_openProfile = std::move(open); }

    // The key whose people are shown; none when the message has no reactions left.
    std::optional<QString> current() const;
    void choose(const QString &key);
    // The tab buttons, in the message's order.
    QList<QPushButton *> tabs() const { return m_tabButtons; }
    // The people rows shown (none while loading).
    QList<QWidget *> rows() const { return m_rows; }
    // The remove button of a row's person, or null.
    QAbstractButton *removeButtonOf(const QString &accountId) const;

Q_SIGNALS:
    void closeAsked();
    // The people list was filled from an answer.
    void peopleShown();

private:
    void refresh();
    void rebuildTabs();
    void showPlaceholders();
    QCoro::Task<> loadPeople(QString key, qint64 count);
    void showPeople(const QList<Member> &people);
    QWidget *personRow(const Member &person);

    Workspace &m_workspace;
    Message m_message;
    Expressions m_expressions;
    std::optional<QString> m_emoji;
    bool m_narrow;
    OpenProfile m_openProfile;
    QBoxLayout *m_tabsLayout = nullptr;
    QList<QPushButton *> m_tabButtons;
    QWidget *m_peopleBox = nullptr;
    QVBoxLayout *m_peopleLayout = nullptr;
    QList<QWidget *> m_rows;
    // What the tabs and the list were last made for.
    QStringList m_shownKeys;
    QList<qint64> m_shownCounts;
    std::optional<QString> m_shownKey;
    qint64 m_shownCount = -1;
    quint64 m_asks = 0;
    TaskScope m_tasks;
};

// The open server's expressions, which reactions of its emoji show; none in a conversation.
Expressions expressionsHere(const Workspace &workspace);

// The list of who reacted to `message`: a dialog from 600 pixels of window width, else a sheet
// at the bottom; opens on `emoji`, else on the first reaction. Completes when it closes.
QCoro::Task<> openReactions(QWidget *context, Workspace &workspace, Message message,
                            Expressions expressions, std::optional<QString> emoji,
                            ReactionsView::OpenProfile openProfile = {});

} // namespace tarvolin
