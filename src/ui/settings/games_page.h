// GamesPage: "Games": what the running-game watch sees now (or its question of which game a
// program is), the games hidden from others, and the four game privacy switches, pending until
// Save, with the row that leads into the game library between them. Hiding and answering act at
// once.
#pragma once

#include "api/task_scope.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class L10n;
class SettingRow;
class ToggleSwitch;
class Workspace;

// A play duration as a short text: "just now" under a minute (or when negative), "over 24 h",
// else minutes, hours, or both.
QString playedFor(const L10n &l10n, std::chrono::seconds duration);

class GamesPage : public QWidget
{
    Q_OBJECT

public:
    explicit GamesPage(Workspace &workspace, QWidget *parent = nullptr);

    // The switch's key in the page's pending edits: the first by a fixed name, the others by
    // their titles in the language in force.
    static QString showGameKey();
    static QString recordPlayKey();
    static QString shareCommonKey();
    static QString shareHoursKey();

    // The answer the which-game panel would remember: a candidate's id, or "" for a game still to
    // be found in the catalog.
    const QString &pick() const { return m_pick; }
    void choose(const QString &gameId);

private:
    void refresh();
    void fillNow();
    void fillHidden();
    QWidget *currentGame();
    QWidget *whichGame();
    void hide(const QString &name, bool hidden);
    void answer(std::optional<QString> gameId);
    QCoro::Task<> answerFromCatalog();

    Workspace &m_ws;
    QWidget *m_now;
    QVBoxLayout *m_nowRows;
    QWidget *m_hidden;
    QVBoxLayout *m_hiddenRows;
    ToggleSwitch *m_showGame;
    ToggleSwitch *m_recordPlay;
    ToggleSwitch *m_shareCommon;
    ToggleSwitch *m_shareHours;
    SettingRow *m_hoursRow = nullptr;
    QString m_pickFor;   // the program the pick answers for
    QString m_pick;
    QTimer m_minute;     // moves the shown play time on while the page stays open
    TaskScope m_tasks;
};

} // namespace tarvolin
