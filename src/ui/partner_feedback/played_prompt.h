// PlayedPrompt: the floating card that asks, after a game played together, whether the user
// would play with those people again: answered in one press, put off, or taken to the ratings
// sheet to mark a player. Everything it shows and does is the feedback store's.
#pragma once

#include "state/partners/game_feedback.h"

#include <QWidget>

namespace tarvolin {

class ReportActions;
class Workspace;

class PlayedPrompt : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMostWidth = 380;

    // Whether the shell shows the prompt: feedback on, asking for ratings on, and not busy.
    static bool wanted(const Workspace &workspace);

    // `reports` may be none.
    PlayedPrompt(Workspace &workspace, PlayedGame game, ReportActions *reports = nullptr, QWidget *parent = nullptr);

    const PlayedGame &game() const { return m_game; }
    QString title() const;

    void later();
    void impression(const QString &value);
    void markPlayer();

private:
    Workspace &m_ws;
    PlayedGame m_game;
    ReportActions *m_reports;
};

} // namespace tarvolin
