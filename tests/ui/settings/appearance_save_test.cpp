// Saving a new theme and language rebuilds most of the window at once: after a display-name save,
// with message popups arriving meanwhile, the settings come back whole, in the new language and
// look, on the page that was saved.
#include "settings_fixture.h"

#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "state/store/account.h"
#include "ui/alerts/message_popup_stack.h"
#include "ui/alerts/message_popups.h"
#include "ui/settings/appearance_page.h"
#include "ui/settings/profile_page.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/theme_tiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

class AppearanceSave : public SettingsFixture
{
protected:
    AppearanceSave()
    {
        // As the app does: the stored look and language are put in force at once.
        QObject::connect(&preferences, &Preferences::changed, &window, [this] {
            const Brightness brightness =
                preferences.theme() == ThemeMode::Dark ? Brightness::Dark : Brightness::Light;
            TarvolinTheme::apply(TarvolinTheme::build(brightness, preferences.tint()), true);
            const std::optional<QLocale> &locale = preferences.locale();
            ActiveLanguage::instance().setStoredLocale(locale ? locale->bcp47Name() : QString());
        });
        QObject::connect(&arrivals, &QTimer::timeout, &window, [this] {
            popups.add(MessagePopup{.channelId = QString::number(++arrived % 5),
                                    .author = QStringLiteral("Two"),
                                    .text = QStringLiteral("message %1").arg(arrived)});
        });
    }

    ~AppearanceSave() override
    {
        arrivals.stop();
        popups.dispose();
        // The look and the language are the whole app's; the next tests get them as they were.
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
        ActiveLanguage::instance().setStoredLocale({});
    }

    MessagePopups popups{50ms};
    std::unique_ptr<MessagePopupStack> stack = std::make_unique<MessagePopupStack>(popups, &window);
    QTimer arrivals;
    int arrived = 0;
};

TEST_F(AppearanceSave, DarkAndRussianAfterANameSaveWhilePopupsArrive)
{
    backend.once("PATCH", "/api/v1/me", FakeReply::json(200, settingsMeJson().replace("\"Me\"", "\"Mira\"")));
    open();
    arrivals.start(3);
    ProfilePage &profile = content<ProfilePage>();
    profile.nameField()->setText(QStringLiteral("Mira"));
    QTest::mouseClick(profile.saveBar()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store->account().me().displayName == u"Mira"; }));

    frame().go(QStringLiteral("Appearance and language"));
    content<ThemeTiles>().choose(QStringLiteral("dark"));
    content<AppearancePage>().chooseLocale(QStringLiteral("ru"));
    QTest::mouseClick(frame().page()->saveBar()->saveButton(), Qt::LeftButton);

    // The old frame goes on the next turn of the loop, with popups still coming.
    const int before = arrived;
    ASSERT_TRUE(waitUntil([&] { return arrived > before + 10; })) << arrived - before;
    EXPECT_EQ(preferences.theme(), ThemeMode::Dark);
    ASSERT_TRUE(preferences.locale());
    EXPECT_EQ(preferences.locale()->language(), QLocale::Russian);
    ASSERT_TRUE(settings);
    // The settings stay on the page saved, now in Russian.
    EXPECT_EQ(frame().selectedPage().title, u"Вид и язык");
    EXPECT_NE(frame().page()->findChild<AppearancePage *>(), nullptr);
    EXPECT_EQ(TarvolinTheme::brightnessOf(), Brightness::Dark);
    EXPECT_FALSE(stack->cards().isEmpty());
}

} // namespace

} // namespace tarvolin
