// LibraryEntry: the "Library" row that leads into the game library: the covers of the four most
// played games fanned out, the number of games in the library and, when given, when the Steam
// import last succeeded. A press anywhere opens the own library. It loads again only when the
// import time changes.
#pragma once

#include "api/task_scope.h"
#include "state/games/game_card.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QList>

#include <optional>

namespace tarvolin {

class Workspace;

class LibraryEntry : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kCovers = 4;
    static constexpr int kHeight = 60;

    LibraryEntry(Workspace &workspace, std::optional<QDateTime> syncedAt, QWidget *parent = nullptr);

    // A different time than the one last loaded with loads the shelf again.
    void setSyncedAt(std::optional<QDateTime> syncedAt);

    // The library's size once loaded; none while loading or after a failure.
    std::optional<qint64> count() const { return m_count; }
    // The covers shown, most played first.
    const QList<GameCard> &covers() const { return m_first; }
    // The muted line under the title.
    QString line() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void load();
    void open();

    Workspace &m_ws;
    std::optional<QDateTime> m_syncedAt;
    std::optional<qint64> m_count;
    QList<GameCard> m_first;
    int m_loads = 0;
    TaskSlot m_loading;
    TaskScope m_tasks;   // the library opened from here
};

} // namespace tarvolin
