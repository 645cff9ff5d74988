// ProfileGames: the games pinned on a profile, five slots side by side; on the own profile an add
// slot after the last pin (a game picked in the library is pinned), "Library", "Edit" and a
// caption. editProfileGames opens the pins editor: a
// catalog search whose results are pinned or unpinned one at a time, each change saved at once.
#pragma once

#include "api/task_scope.h"
#include "state/games/game_records.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;
class QTimer;
class QVBoxLayout;

namespace tarvolin {

class PinRow;
class ToneLabel;
class Workspace;

namespace profile_games {

inline constexpr int kSlots = 5;

// The pins editor's matched piece of `name`: its first occurrence of `query`, ignoring case;
// none for an empty query or one that does not occur.
std::optional<std::pair<qsizetype, qsizetype>> marked(const QString &name, const QString &query);

}  // namespace profile_games

class ProfileGames : public QWidget
{
    Q_OBJECT

public:
    // Another person's empty list shows nothing; the own list follows the account.
    ProfileGames(Workspace &workspace, QStringList games, bool mine, QWidget *parent = nullptr);

    // The ids shown, in their slots' order.
    const QStringList &shown() const { return m_shown; }
    bool hasAddSlot() const { return m_add; }

private:
    void fill(const QStringList &games);
    void edit();
    QCoro::Task<> showLibrary();
    // The add slot: a game picked in the library, the catalog in it, is pinned.
    QCoro::Task<> pickAndPin();

    Workspace &m_ws;
    bool m_mine;
    PinRow *m_row;
    QStringList m_shown;
    bool m_add = false;
    TaskScope m_tasks;
};

// The pins editor over the window of `context`; completes when it closes.
QCoro::Task<> editProfileGames(QWidget *context, Workspace &workspace);

class PinsEditor : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDebounceMs = 250;

    explicit PinsEditor(Workspace &workspace, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    bool isFull() const { return m_full; }
    const std::optional<QString> &busy() const { return m_busy; }
    // What the foot says.
    QString status() const;

private:
    enum class Search { None, Pending, Failed, Done };

    void typed(const QString &text);
    QCoro::Task<> runSearch(QString query);
    void toggle(const QString &gameId);
    QCoro::Task<> change(QString gameId, bool add);
    QCoro::Task<> loadTerms();
    void redraw();
    QWidget *row(const QString &gameId, const QString &query, const std::optional<QString> &name,
                 const std::optional<QString> &iconUrl, bool full);
    bool fullNow() const;
    QStringList pins() const;

    Workspace &m_ws;
    QLineEdit *m_field;
    QTimer *m_debounce;
    QVBoxLayout *m_results;
    QWidget *m_resultsBox;
    ToneLabel *m_status;
    std::optional<GameTerms> m_terms;
    Search m_search = Search::None;
    QList<GameHit> m_hits;
    std::optional<QString> m_busy;
    bool m_full = false;
    TaskSlot m_searching;
    TaskScope m_tasks;
};

} // namespace tarvolin
