// GamePicker: "Which game is this?": the user names one game of the catalog by searching its
// title. The search starts a moment after the last change of the field; a search superseded by a
// later one is dropped unread. pickCatalogGame completes with the picked id, or none when closed.
#pragma once

#include "api/task_scope.h"
#include "state/games/game_records.h"

#include <QDialog>
#include <QList>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QLineEdit;
class QTimer;
class QVBoxLayout;

namespace tarvolin {

class GameData;

class GamePicker : public QDialog
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDebounce{250};
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 520;

    enum class Shown { Prompt, Pending, Failed, Empty, Results };

    explicit GamePicker(GameData &catalog, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QTimer *debounce() const { return m_debounce; }
    Shown shown() const { return m_shown; }
    const QList<GameHit> &results() const { return m_results; }
    // The id picked; none until a result is chosen.
    const std::optional<QString> &picked() const { return m_picked; }

    // At most 480 x 520; the results scroll beyond that.
    QSize sizeHint() const override;

private:
    void typed();
    void search();
    void present(Shown shown);
    void pick(const QString &gameId);

    GameData &m_catalog;
    QLineEdit *m_field;
    QTimer *m_debounce;
    QVBoxLayout *m_area;
    QWidget *m_content = nullptr;
    Shown m_shown = Shown::Prompt;
    QList<GameHit> m_results;
    std::optional<QString> m_picked;
    int m_searches = 0;
    TaskScope m_tasks;
};

// Opens the picker over the window of `context`.
QCoro::Task<std::optional<QString>> pickCatalogGame(QWidget *context, GameData &catalog);

} // namespace tarvolin
