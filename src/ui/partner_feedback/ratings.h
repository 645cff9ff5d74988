// Ratings: the games played together lately, as the feedback store lists them, each open one
// leading to its rating page; opened on a game, the sheet shows that game's page while it is
// still open for rating. It only reads the store, apart from asking it to load.
#pragma once

#include "state/partners/game_feedback.h"
#include "ui/partner_feedback/rate_game.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class ReportActions;
class Workspace;

// The names of the people of a game, joined by ", ".
QString playedNames(const QList<RatedPerson> &people);

class Ratings : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // `onClose` closes the sheet; `reports` may be none.
    Ratings(Workspace &workspace, std::optional<QString> gameId, std::function<void()> onClose,
            ReportActions *reports = nullptr, Clock now = {}, QWidget *parent = nullptr);

    const std::optional<QString> &openGame() const { return m_open; }
    RateGame *page() const { return m_page; }
    void rate(const QString &gameId);

private:
    void rebuild();
    QWidget *list();
    QWidget *row(const PlayedGame &game, const QDateTime &now);

    Workspace &m_ws;
    std::optional<QString> m_open;
    std::function<void()> m_onClose;
    ReportActions *m_reports;
    Clock m_now;
    QVBoxLayout *m_fill;
    QPointer<QWidget> m_shown;
    QPointer<RateGame> m_page;
};

// Loads the store and shows the sheet over the window of `context` until it closes; on `game`
// when one is given.
QCoro::Task<> openRatings(QWidget *context, Workspace &workspace, std::optional<PlayedGame> game = std::nullopt,
                          ReportActions *reports = nullptr);

} // namespace tarvolin
