// ConnectionsPage: "Connections": links the account with a Steam and a Twitch account through the
// browser. It follows the two linkers and shows, the first that applies: the Steam load's error or
// its placeholder, an attempt waiting for the browser, the account found to confirm, the detail of
// the service shown, or the list of both services.
#pragma once

#include "api/task_scope.h"
#include "state/games/account_linking.h"
#include "state/games/game_clock.h"
#include "ui/settings/connection_parts.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class SettingsBody;
class SteamLinking;
class TwitchLinking;
class Workspace;

class ConnectionsPage : public QWidget
{
    Q_OBJECT

public:
    // What the page shows, in the order the cases are decided.
    enum class Shows {
        SteamError,
        Loading,
        SteamWaiting,
        SteamConfirm,
        TwitchWaiting,
        TwitchConfirm,
        SteamDetail,
        TwitchDetail,
        List,
    };

    // `open` opens an address in the browser; the linkers only hand it sign-in pages they accept.
    ConnectionsPage(Workspace &workspace, BrowserOpener open, GameClock &clock = SystemGameClock::instance(),
                    QWidget *parent = nullptr);
    ~ConnectionsPage() override;

    static QString title();

    Shows shows() const { return m_key.shows; }
    // Whether the list shows the Twitch row.
    bool listsTwitch() const { return m_key.twitchRow; }
    // Shows the detail of `service`, or the list for none.
    void show(std::optional<LinkService> service);
    // The view the page shows now.
    QWidget *view() const { return m_view; }

    SteamLinking &steam() const { return *m_steam; }
    TwitchLinking &twitch() const { return *m_twitch; }

private:
    struct Key
    {
        Shows shows = Shows::Loading;
        bool twitchRow = false;
        bool steamLinked = false;
        bool twitchLinked = false;
        bool operator==(const Key &) const = default;
    };

    Key keyNow() const;
    void refresh();
    QWidget *build(const Key &key);
    QWidget *list(const Key &key);
    QWidget *detail(LinkService service);
    QWidget *waiting(LinkService service);
    QWidget *confirmation(LinkService service);
    AccountLinking &linking(LinkService service) const;

    QCoro::Task<> start(LinkService service);
    QCoro::Task<> confirm(LinkService service, bool choice);
    QCoro::Task<> sync();
    QCoro::Task<> unlink(LinkService service);

    Workspace &m_ws;
    BrowserOpener m_open;
    std::unique_ptr<SteamLinking> m_steam;
    std::unique_ptr<TwitchLinking> m_twitch;
    std::optional<LinkService> m_shown;
    SettingsBody *m_body;
    QWidget *m_view = nullptr;
    std::function<void()> m_refreshView;
    Key m_key;
    bool m_built = false;
    TaskScope m_tasks;   // last, so its tasks end before the linkers go
};

} // namespace tarvolin
