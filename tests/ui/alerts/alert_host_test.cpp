// The alerts over a host of their own, without the shell: a tapped popup or desktop notification
// opens its channel through the host, and a tap that comes once the alerts are gone (the popups
// and the desktop's notifications may outlive them) reaches nothing.
#include "state/workspace_fixture.h"

#include "state/sounds/clips.h"
#include "state/sounds/ui_sounds.h"
#include "ui/actions/room_game_actions.h"
#include "ui/alerts/alert_host.h"
#include "ui/alerts/message_popups.h"
#include "ui/alerts/shell_alerts.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace tarvolin {

namespace {

class RecordingHost : public AlertHost
{
public:
    bool isNarrow() const override { return false; }
    bool channelOpened() const override { return false; }
    QWidget *noticeWindow() const override { return window.get(); }
    void openChannelOf(const QString &channelId) override { opened << channelId; }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QStringList opened;
};

class AlertsOverAHost : public WorkspaceFixture
{
protected:
    AlertsOverAHost()
    {
        ready();
        alerts = std::make_unique<ShellAlerts>(host, *store, nullptr, sounds, popups, roomGames);
        alerts->inFront = [this] { return front; };
        alerts->notify = [this](QString, QString, std::function<void()> tap, QString) {
            taps << std::move(tap);
        };
    }

    // A message in conversation 300, which is not the open channel: a popup in front, else a
    // desktop notification.
    void arrive(const QByteArray &id, bool inFront)
    {
        front = inFront;
        dispatch("MESSAGE_CREATE", messageJson(id, "300"));
    }

    RecordingHost host;
    SilentClips clips;
    Sounds sounds{preferences, clips};
    MessagePopups popups;
    RoomGameActions roomGames;
    bool front = true;
    QList<std::function<void()>> taps;
    std::unique_ptr<ShellAlerts> alerts;   // last, so it goes first
};

TEST_F(AlertsOverAHost, ATappedAlertOpensItsChannelThroughTheHost)
{
    arrive("901", true);
    arrive("902", false);
    ASSERT_EQ(popups.popups().size(), 1);
    ASSERT_EQ(taps.size(), 1);
    popups.popups().first()->onTap();
    taps.first()();
    EXPECT_EQ(host.opened, (QStringList{"300", "300"}));
}

TEST_F(AlertsOverAHost, ATapOnceTheAlertsAreGoneReachesNothing)
{
    arrive("901", true);
    arrive("902", false);
    ASSERT_EQ(popups.popups().size(), 1);
    ASSERT_EQ(taps.size(), 1);
    alerts.reset();
    popups.popups().first()->onTap();
    taps.first()();
    EXPECT_TRUE(host.opened.isEmpty());
}

} // namespace

} // namespace tarvolin
