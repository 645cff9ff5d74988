// A new theme reaches every widget of the program from one list the toolkit takes before it starts,
// and a new language each widget's children from a copy of their list: a widget that a screen
// deletes on the way is reached after it is gone. Whatever a screen makes anew for the new look,
// its old widgets go later. Checked in each kind of place, with its panes shown.
#include "shell_rooms_fixture.h"

#include "design_system/theme.h"
#include "state/place.h"

#include "support/deleted_widgets.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <algorithm>
#include <functional>

namespace tarvolin {

namespace {

struct PlaceCase
{
    const char *name;
    std::function<void(Place &)> open;
    QStringList panes;   // the classes of the panes it shows
};

void openChannel(Place &place, const QString &channelId, bool chat = false)
{
    place.openGuild(QStringLiteral("10"));
    place.openChannel(channelId, chat);
}

const PlaceCase kPlaces[] = {
    {"channel", [](Place &place) { openChannel(place, QStringLiteral("101")); },
     {"tarvolin::ChatView", "tarvolin::Composer", "tarvolin::MembersPanel"}},
    {"voice_room", [](Place &place) { openChannel(place, QStringLiteral("103"), true); },
     {"tarvolin::VoiceRoom", "tarvolin::Composer", "tarvolin::VoicePanel"}},
    {"direct", [](Place &place) { place.openHome(QStringLiteral("300")); },
     {"tarvolin::Composer", "tarvolin::DmProfile"}},
    {"group", [](Place &place) { place.openHome(QStringLiteral("301")); },
     {"tarvolin::Composer", "tarvolin::GroupMembers"}},
    {"friends", [](Place &place) { place.openHome(); }, {"tarvolin::FriendsPage"}},
};

class LookSwitch : public ShellRoomsFixture, public testing::WithParamInterface<PlaceCase>
{
protected:
    // As in the program, a look is in force before the first window.
    LookSwitch() { TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false); }
    ~LookSwitch() override
    {
        // The look is the whole program's; the next tests get it as it was.
        shell.reset();
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    }

    // Joins voice room 103, so that the voice panel shows too, then opens the row's place and
    // waits for its panes.
    void open()
    {
        backend.on("POST", "/api/v1/channels/103/voice",
                   FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:103","can_speak":true})"));
        startOverRooms();
        runTask(qobject_cast<Voice *>(shell->voice())->join(QStringLiteral("103")));
        GetParam().open(shell->workspace().place());
        for (const QString &pane : GetParam().panes) {
            const auto shown = [&] {
                const QList<QWidget *> widgets = shell->findChildren<QWidget *>();
                return std::any_of(widgets.begin(), widgets.end(), [&](const QWidget *widget) {
                    return widget->inherits(pane.toLatin1().constData()) && widget->isVisible();
                });
            };
            ASSERT_TRUE(waitUntil(shown)) << pane.toStdString();
        }
    }

    // What the screens let go of goes before the next change, as on the next turn of the loop.
    static void nextTurn() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_P(LookSwitch, ANewThemeDeletesNoWidgetOnItsWay)
{
    open();
    for (const Brightness brightness : {Brightness::Dark, Brightness::Light, Brightness::Dark}) {
        const int deleted = widgetsDeletedDuring(
            [&] { TarvolinTheme::apply(TarvolinTheme::build(brightness), false); });
        EXPECT_EQ(deleted, 0) << (brightness == Brightness::Dark ? "dark" : "light");
        nextTurn();
    }
}

TEST_P(LookSwitch, ANewLanguageDeletesNoWidgetOnItsWay)
{
    open();
    for (const char *locale : {"ru", "en", "ru"}) {
        const int deleted = widgetsDeletedDuring([&] {
            ActiveLanguage::instance().setStoredLocale(QString::fromLatin1(locale));
            // The toolkit posts the change to the windows; delivering it walks their children.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        });
        EXPECT_EQ(deleted, 0) << locale;
        nextTurn();
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, LookSwitch, testing::ValuesIn(kPlaces), CaseName());

} // namespace

} // namespace tarvolin
