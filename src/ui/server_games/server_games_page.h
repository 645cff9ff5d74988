// ServerGamesPage: the "Game sessions" page of the open server: its running team searches, by
// game when there are several games, each row opening that session's page.
#pragma once

#include "ui/common/coalesced_call.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class Workspace;

class ServerGamesPage : public QWidget
{
    Q_OBJECT

public:
    ServerGamesPage(Workspace &workspace, std::function<void()> onOpened, std::function<void()> onBack,
                    QWidget *parent = nullptr);

    const QSet<QString> &openGames() const { return m_open; }
    void toggle(const QString &gameId);

private:
    // Rebuilds once the event that asked has ended: the pressed row goes with the rebuild.
    void changed();
    void rebuild();

    Workspace &m_ws;
    std::function<void()> m_onOpened;
    std::function<void()> m_onBack;
    std::optional<QSet<QString>> m_openAtFirst;
    QSet<QString> m_open;
    QWidget *m_body = nullptr;
    CoalescedCall m_rebuildLater{this, [this] { rebuild(); }};
};

} // namespace tarvolin
