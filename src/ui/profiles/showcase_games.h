// The showcase's views of catalog games: the favourite's big tile, a row of a game played now and
// the grid of games wanted. Each looks its game up in the catalog when built: bones while the
// answer is on its way, and what the catalog does not know shows nothing (or, where it can be
// removed, an empty card that can).
#pragma once

#include "api/task_scope.h"
#include "state/games/game_card.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class Workspace;

namespace showcase_games {

// The wanted grid: 3 columns from 420 wide, else 2, 8 apart.
int columnsFor(int width);
qreal cardWidth(int width);

}  // namespace showcase_games

// A view of one game that waits for its catalog card.
class GameView : public QWidget
{
    Q_OBJECT

public:
    GameView(Workspace &workspace, QString gameId, QWidget *parent = nullptr);

    const QString &gameId() const { return m_gameId; }
    bool isWaiting() const { return m_waiting; }
    // The card's title in the interface's catalog locale; "" when unknown.
    QString title() const;

protected:
    // Asks the catalog; `arrived` runs once the answer is in (at once for a held card).
    void lookUp();
    virtual void arrived() = 0;
    const std::optional<GameCard> &card() const { return m_card; }

private:
    QCoro::Task<> fetch();

    Workspace &m_ws;
    QString m_gameId;
    std::optional<GameCard> m_card;
    bool m_waiting = true;
    TaskScope m_tasks;
};

// The favourite: a tile at least 200 high with the poster, "Favourite game", the title and the
// note; `actions` (may be null) stand at its top right.
class FavoriteBlock : public GameView
{
    Q_OBJECT

public:
    FavoriteBlock(Workspace &workspace, QString gameId, QString note, QWidget *actions, QWidget *parent = nullptr);

    bool hasTitle() const { return !isWaiting() && !title().isEmpty(); }

protected:
    void arrived() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int tileHeight() const;

    QString m_note;
    QWidget *m_actions;
    QWidget *m_fallback = nullptr;
};

// A game played now: its icon, title and, without an editor row, the role; the editor row (may be
// null) 8 below.
class PlayingRow : public GameView
{
    Q_OBJECT

public:
    PlayingRow(Workspace &workspace, QString gameId, QString role, QWidget *editorRow, QWidget *parent = nullptr);

protected:
    void arrived() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_role;
    QWidget *m_editorRow;
    QWidget *m_line;
};

// The games wanted as cards, in the list's order; `remove` (may be empty) puts a close button on
// each card.
class WantedGrid : public QWidget
{
    Q_OBJECT

public:
    WantedGrid(Workspace &workspace, const QStringList &ids, std::function<void(QString)> remove,
               QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> shownCards() const;
    int layOut(int width, bool move) const;

    QList<GameView *> m_cards;
};

} // namespace tarvolin
