// ActivityTab: how much the signed-in user played, from the play minutes of the own library:
// totals for the last two weeks and for all time, a bar per game of the last two weeks and the
// five most played games. A library without any play time explains that Steam keeps game
// details closed and offers Steam's privacy settings. Loaded once per tab; "Try again" loads anew.
#pragma once

#include "api/errors.h"
#include "api/task_scope.h"
#include "state/games/account_linking.h"
#include "state/games/game_card.h"
#include "state/games/game_records.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace tarvolin {

class ActivityBar;
class SteamLinking;
class Workspace;

namespace activity {

// The blocks stand side by side from this width.
inline constexpr int kSideBySide = 560;
inline constexpr int kMostPlayed = 5;

struct Data
{
    QHash<QString, GameCard> cards;
    QList<OwnedGame> games;   // the server's order, only games with a card
};

enum class Body { Failed, Loading, SteamHint, NoRecent, Activity };

// Failed wins over what is held; the Steam hint comes when no game has a total and either Steam
// says "private" or the library is not empty.
Body bodyOf(bool failed, const std::optional<Data> &data, const std::optional<QString> &steamStatus);
// Played in the last two weeks, longest first.
QList<OwnedGame> recent(const QList<OwnedGame> &games);
// The longest played in all, at most five.
QList<OwnedGame> mostPlayed(const QList<OwnedGame> &games);

struct Figures
{
    qint64 recentMinutes = 0;
    qsizetype recentGames = 0;
    qint64 totalMinutes = 0;
};
Figures figuresOf(const QList<OwnedGame> &games);
// A bar's share of the longest, never under 2 %.
qreal barFraction(qint64 minutes, qint64 longest);

}  // namespace activity

class ActivityTab : public QWidget
{
    Q_OBJECT

public:
    // `browser` opens Steam's privacy settings; none: the external browser.
    explicit ActivityTab(Workspace &workspace, BrowserOpener browser = {}, QWidget *parent = nullptr);
    ~ActivityTab() override;

    activity::Body shown() const { return m_shown; }
    // The game whose bar shows its total beside its recent hours.
    std::optional<QString> totalShownOn() const;
    SteamLinking &steam() const { return *m_steam; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload();
    QCoro::Task<> load();
    void refresh();
    QWidget *makeBody(activity::Body body);
    QWidget *makeActivity();
    QWidget *makeMostPlayed(QWidget *parent);
    void hover(const QString &gameId, bool entered);
    void open(const QString &gameId);
    void arrangeBlocks();

    Workspace &m_ws;
    BrowserOpener m_browser;
    std::unique_ptr<SteamLinking> m_steam;
    std::optional<activity::Data> m_data;
    std::exception_ptr m_error;
    activity::Body m_shown = activity::Body::Loading;
    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
    QBoxLayout *m_blocks = nullptr;
    QList<ActivityBar *> m_bars;
    std::optional<QString> m_hovered;
    TaskSlot m_load;
    TaskScope m_tasks;
};

} // namespace tarvolin
