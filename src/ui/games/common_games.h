// CommonGames: "Games in common" on a person's profile: the posters of the games both accounts
// have (six at most, or five and a "+n" slot), and a box comparing both play times for the game
// under the pointer (the first at the start). It shows nothing while loading, after a failure or
// without games in common; "All" and the "+n" slot open the library in common with the person.
#pragma once

#include "api/task_scope.h"
#include "ui/games/library_list.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace tarvolin {

class Workspace;

class CommonGames : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlots = 6;
    static constexpr int kGap = 8;

    CommonGames(Workspace &workspace, QString accountId, QWidget *parent = nullptr);

    const std::optional<LibraryLoad> &loaded() const { return m_load; }
    // The game of the details box: the one under the pointer last, else the first.
    QString focused() const;
    void focus(const QString &gameId);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QWidget *details();
    void openAll();

    Workspace &m_ws;
    QString m_accountId;
    std::optional<LibraryLoad> m_load;
    QString m_focused;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_inner = nullptr;   // the content's column, which holds the details
    QWidget *m_details = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
