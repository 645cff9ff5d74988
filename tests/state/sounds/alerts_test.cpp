/*
 * Checks how desktop alerts travel over D-Bus, from SystemAlerts through the shared set-up and
 * FreedesktopNotifications to a fake notification service that records what it receives. The
 * fixture gives its tests a private bus; one separate test uses the session bus, and another needs
 * no bus at all. Sending is asynchronous, so a test shows alerts, waits for the recorded effect
 * and then compares. To prove that something did not happen, a test sends a later message and
 * waits for that one instead.
 */
#include "state/sounds/alerts.h"
#include "platform/assets.h"
#include "platform/linux/freedesktop_notifications.h"

#include "support/async.h"
#include "support/fake_notification_service.h"
#include "support/named_cases.h"
#include "support/private_bus.h"
#include "support/qt_printers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace tarvolin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Keeps the log lines written while it lives.
class LogCapture
{
public:
    LogCapture()
        : m_previous(qInstallMessageHandler(&keep))
    {
        // The list outlives the object, so lines left by an earlier capture are dropped here and
        // counting starts from zero.
        lines().clear();
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    // Qt takes a plain function pointer as its message handler, with no object to go with it, so
    // the lines live in a static that keep() can reach.
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }
    static qsizetype count(const QString &part) { return lines().filter(part).size(); }

private:
    static void keep(QtMsgType, const QMessageLogContext &, const QString &line) { lines().append(line); }

    // Put back by the destructor; two captures alive at once must therefore end in reverse order.
    QtMessageHandler m_previous;
};

// Each test has a bus of its own, with the service on one connection and the alerts on another.
class AlertsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but the members below are already
        // built by then.
        if (!bus.isRunning())
            GTEST_SKIP() << "no D-Bus daemon";
    }

    // ASSERT_TRUE returns from this helper alone, so after a failed start the calling test still
    // goes on to its next line.
    void startService() { ASSERT_TRUE(service.start()); }

    // Waits until the service has read every call that the alerts sent before this one.
    bool serviceCaughtUp()
    {
        const int before = service.informationAsks;
        // Sent on the alerts' own connection, because D-Bus keeps the order of messages from one
        // sender to one receiver: once this ask is counted, the calls before it have arrived.
        client.send(QDBusMessage::createMethodCall(kService, kPath, kService,
                                                   QStringLiteral("GetServerInformation")));
        return waitUntil([&] { return service.informationAsks > before; });
    }

    // Waits for at least this many, then insists on exactly this many, so a surplus notification
    // that has already arrived fails the check.
    bool shownCount(qsizetype count)
    {
        return waitUntil([&] { return service.shown.size() >= count; }) && service.shown.size() == count;
    }

    // Gives the first match, or null when there is none, so callers wait with shownCount first.
    // The pointer leads into service.shown and should not be kept while further notifications
    // arrive.
    const FakeNotificationService::Shown *shownWith(const QString &summary) const
    {
        for (const auto &shown : service.shown)
            if (shown.summary == summary)
                return &shown;
        return nullptr;
    }

    // The name is copied into the action, so a click can append it to ran long after this call has
    // returned.
    SystemAlerts::Tap record(QString name)
    {
        return [this, name] { ran.append(name); };
    }

    // Declared first, so it is built before the bus and destroyed after the alerts, and catches
    // what they log in between.
    LogCapture log;
    PrivateBus bus;
    QDBusConnection client = bus.connect(QStringLiteral("alerts"));
    FakeNotificationService service{bus.connect(QStringLiteral("service"))};
    // Built after the client it sends through and before the alerts that use it; destruction runs
    // the other way round.
    SharedAlerts shared{std::make_unique<FreedesktopNotifications>(client)};
    SystemAlerts alerts{shared};
    QStringList ran;   // the click actions, in the order they ran
};

TEST_F(AlertsTest, ShowsTheTitleAndTextSilentlyWithAClickAction)
{
    startService();
    alerts.show("Ann · #general · Games", "see you at 8", [] {}, "42");

    ASSERT_TRUE(shownCount(1));
    const auto &shown = service.shown.front();
    EXPECT_EQ(shown.appName, "Tarvolin");
    EXPECT_EQ(shown.summary, "Ann · #general · Games");
    EXPECT_EQ(shown.body, "see you at 8");
    EXPECT_EQ(shown.appIcon, QUrl::fromLocalFile(assetsFolder() + "/app/icon.png").toString());
    EXPECT_EQ(shown.replacesId, 0u);
    // Actions travel as pairs of key and label. The key "default" stands for a click on the
    // notification itself, which needs no label.
    EXPECT_EQ(shown.actions, QStringList({"default", ""}));
    EXPECT_EQ(shown.hints.value("suppress-sound"), QVariant(true));
    // -1 leaves the time on screen to the service.
    EXPECT_EQ(shown.expireTimeout, -1);
}

TEST_F(AlertsTest, NewerAlertOfAChannelReplacesTheOlderOneOnly)
{
    startService();
    const SystemAlerts other(shared);
    // Sent back to back: the later ones must wait for the service's number of the first.
    alerts.show("a1", "x", [] {}, "1");
    alerts.show("a2", "x", [] {}, "1");
    other.show("b1", "x", [] {}, "2");
    alerts.show("a3", "x", [] {}, "1");

    ASSERT_TRUE(shownCount(4));
    const auto *a1 = shownWith("a1");
    EXPECT_EQ(a1->replacesId, 0u);
    // A replacement keeps the number it replaces, so a3 names a1's number too, although a2 came
    // between them.
    EXPECT_EQ(shownWith("a2")->replacesId, a1->id);
    EXPECT_EQ(shownWith("a3")->replacesId, a1->id);
    EXPECT_EQ(shownWith("b1")->replacesId, 0u);
    EXPECT_NE(shownWith("b1")->id, a1->id);
    // Four calls leave two notifications on screen, one for each channel.
    EXPECT_EQ(service.onScreen.size(), 2);
    EXPECT_EQ(service.capabilityAsks, 1);   // one set-up for every instance
}

TEST_F(AlertsTest, ClickRunsTheLatestActionOfItsChannel)
{
    startService();
    alerts.show("a1", "x", record("first of 1"), "1");
    alerts.show("b1", "x", record("of 2"), "2");
    ASSERT_TRUE(shownCount(2));
    // Replaces a1 under the same number, so the later click on that number must run this action
    // and not the first.
    alerts.show("a2", "x", record("second of 1"), "1");
    ASSERT_TRUE(shownCount(3));
    const uint one = shownWith("a1")->id;
    const uint two = shownWith("b1")->id;

    service.click(one, "other");   // no action of ours
    service.click(two + one + 7);  // not a notification of this program
    service.click(two);
    // Signals from one sender arrive in order: when the click on b1 has run its action, the two
    // before it have been read and have added nothing.
    ASSERT_TRUE(waitUntil([&] { return !ran.isEmpty(); }));
    EXPECT_EQ(ran, QStringList{"of 2"});

    service.click(one);
    ASSERT_TRUE(waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran.back(), "second of 1");
}

TEST_F(AlertsTest, ClickSignalledByAnotherPeerIsIgnored)
{
    startService();
    alerts.show("a1", "x", record("1"), "1");
    alerts.show("b1", "x", record("2"), "2");
    ASSERT_TRUE(shownCount(2));

    {
        QDBusConnection impostor = bus.connect(QStringLiteral("impostor"));
        QDBusMessage click = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
        // The number and the action key are right, so the sender is the one thing that tells this
        // signal from a real click.
        click << shownWith("a1")->id << QStringLiteral("default");
        ASSERT_TRUE(impostor.send(click));
        // Once the bus has answered, it has passed the signal on to whoever it was meant for.
        impostor.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                     QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus.Peer"),
                                                     QStringLiteral("Ping")));
    }
    // Sent after the impostor's signal was passed on, so had that one been accepted, "1" would
    // stand in ran before "2".
    service.click(shownWith("b1")->id);

    ASSERT_TRUE(waitUntil([&] { return !ran.isEmpty(); }));
    EXPECT_EQ(ran, QStringList{"2"});
}

TEST_F(AlertsTest, ClosedNotificationIsNotReplacedOrClicked)
{
    startService();
    alerts.show("a1", "x", record("1"), "1");
    alerts.show("b1", "x", record("2"), "2");
    ASSERT_TRUE(shownCount(2));
    const uint one = shownWith("a1")->id;

    service.dismiss(one);
    // Names a number that is already closed; the action kept for it must not run.
    service.click(one);
    service.click(shownWith("b1")->id);   // read after the two above
    ASSERT_TRUE(waitUntil([&] { return !ran.isEmpty(); }));
    EXPECT_EQ(ran, QStringList{"2"});

    alerts.show("a2", "x", [] {}, "1");
    ASSERT_TRUE(shownCount(3));
    // With a1 closed the channel has nothing to replace, so its next alert starts afresh with 0.
    EXPECT_EQ(shownWith("a2")->replacesId, 0u);
}

TEST_F(AlertsTest, WithoutAServiceAlertsStayOffForTheRun)
{
    // Permission does not depend on a service being there: the answer is yes here and again at the
    // end.
    EXPECT_TRUE(runTask(alerts.allowed()));
    alerts.show("a1", "x", [] {}, "1");
    ASSERT_TRUE(waitUntil([&] { return log.count("no notification service") == 1; }));

    // A service that comes up after the first failed alert changes nothing: a2 is dropped without
    // a new set-up, as the zero capability asks show.
    startService();
    alerts.show("a2", "x", [] {}, "1");
    ASSERT_TRUE(serviceCaughtUp());
    EXPECT_TRUE(service.shown.isEmpty());
    EXPECT_EQ(service.capabilityAsks, 0);
    EXPECT_TRUE(runTask(alerts.allowed()));
}

TEST_F(AlertsTest, RefusedNotificationIsLoggedWithoutItsWords)
{
    startService();
    // The fake service answers with this error until the name is cleared.
    service.notifyError = QStringLiteral("org.freedesktop.Notifications.Error.Busy");
    alerts.show("Ann", "the secret plan", [] {}, "1");
    ASSERT_TRUE(waitUntil([&] { return log.count("Error.Busy") == 1; }));
    EXPECT_TRUE(log.lines().filter("Error.Busy").front().startsWith("alerts: "));
    EXPECT_EQ(log.count("Ann"), 0);
    EXPECT_EQ(log.count("secret"), 0);

    // The channel's next notification is not held up by the failed one.
    service.notifyError.clear();
    alerts.show("Ann", "later", [] {}, "1");
    ASSERT_TRUE(shownCount(1));
    // The refused call brought back no number, so this alert has nothing to replace.
    EXPECT_EQ(service.shown.front().replacesId, 0u);
}

TEST_F(AlertsTest, FailedSetUpIsTriedOnceAndLoggedByEveryAlert)
{
    startService();
    service.capabilitiesError = QStringLiteral("org.freedesktop.DBus.Error.Failed");
    alerts.show("a1", "x", [] {}, "1");
    alerts.show("b1", "x", [] {}, "2");
    // Both alerts depend on one set-up, and its failure is logged once for each of them.
    ASSERT_TRUE(waitUntil([&] { return log.count("alerts: ") == 2; }));
    EXPECT_EQ(log.count("GetCapabilities: org.freedesktop.DBus.Error.Failed"), 2);

    alerts.show("a2", "x", [] {}, "1");
    // The third alert logs the failure again, yet the single ask counted below shows that the
    // set-up was not repeated.
    ASSERT_TRUE(waitUntil([&] { return log.count("alerts: ") == 3; }));
    ASSERT_TRUE(serviceCaughtUp());
    EXPECT_EQ(service.capabilityAsks, 1);
    EXPECT_TRUE(service.shown.isEmpty());
}

TEST_F(AlertsTest, IconGoesToTheServiceAsAFileAddress)
{
    startService();
    // Goes round SystemAlerts so that the test can choose the icon path itself; start has to
    // finish before show.
    FreedesktopNotifications center(client);
    NotificationIdentity identity;
    identity.iconPath = QStringLiteral("/opt/tarvolin/data/assets/app/icon.png");
    ASSERT_TRUE(runTask(center.start(identity)));
    runTask(center.show({7, "t", "x", "7"}));
    ASSERT_TRUE(shownCount(1));
    EXPECT_EQ(service.shown.front().appIcon, "file:///opt/tarvolin/data/assets/app/icon.png");
}

struct BodyCase
{
    const char *name;
    bool serviceReadsMarkup;
    const char *text;
    const char *body;
};

// When the service reads markup, ampersands, angle brackets and double quotes are escaped while
// the single quote stays; otherwise the text passes unchanged.
const BodyCase kBodies[] = {
    {"markup", true, "<b>8</b> & \"you\" <a href='x'>",
     "&lt;b&gt;8&lt;/b&gt; &amp; &quot;you&quot; &lt;a href='x'&gt;"},
    {"plain", false, "<b>8</b> & \"you\"", "<b>8</b> & \"you\""},
};

class AlertBodies : public AlertsTest, public testing::WithParamInterface<BodyCase>
{
};

// A message's text never becomes markup of the service's.
TEST_P(AlertBodies, ShowTheTextAsWritten)
{
    startService();
    // Has to come before the first alert, since set-up asks for the capabilities once and keeps
    // the answer.
    if (!GetParam().serviceReadsMarkup)
        service.capabilities.removeAll("body-markup");
    alerts.show("Ann", GetParam().text, [] {}, "1");
    ASSERT_TRUE(shownCount(1));
    EXPECT_EQ(service.shown.front().body, GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(Alerts, AlertBodies, testing::ValuesIn(kBodies), CaseName());

// The alerts of the process speak to the session bus, which other programs share: this test
// gives way when the bus is missing or the service's name is taken.
TEST(ProcessAlerts, ShareOneSetUp)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    const QString name = QStringLiteral("process-alerts-service");
    {
        FakeNotificationService service(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
        if (!service.start())
            GTEST_SKIP() << "another notification service is on the session bus";
        // Neither instance is given a SharedAlerts, so both rely on the one set-up of the process.
        const SystemAlerts shell;
        const SystemAlerts settingsPage;
        shell.show("a1", "x", [] {}, "1");
        settingsPage.show("b1", "x", [] {}, "2");
        EXPECT_TRUE(waitUntil([&] { return service.shown.size() == 2; }));
        EXPECT_LE(service.capabilityAsks, 1);   // none when an earlier test of this process set up
    }
    // Comes after the inner scope, so the fake service that holds this connection is gone first.
    QDBusConnection::disconnectFromBus(name);
}

TEST(NotificationIdentity, IconIsThePackagedOneWhenItExists)
{
    const QTemporaryDir assets;
    ASSERT_TRUE(assets.isValid());
    EXPECT_EQ(NotificationIdentity::withIconIn(assets.path()).iconPath, "");
    EXPECT_EQ(NotificationIdentity::withIconIn(QString()).iconPath, "");

    const QString icon = assets.filePath("app/icon.png");
    // QFile creates a file but not the folder it lies in.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(icon).path()));
    QFile file(icon);
    // An empty file will do: the path is given for a file that exists, whatever it holds.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(NotificationIdentity::withIconIn(assets.path()).iconPath, icon);
}

}  // namespace

} // namespace tarvolin
