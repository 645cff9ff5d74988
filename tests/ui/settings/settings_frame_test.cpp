// The settings dialog: where it stands in the window, its pages and search, page switches
// refused while changes wait, and closing: asked by Escape and the header's close button, at once
// by signing out.
#include "settings_fixture.h"

#include "l10n/active_language.h"
#include "ui/common/icon_action.h"
#include "ui/common/elided_label.h"
#include "ui/common/panel_header.h"
#include "ui/offered_actions.h"
#include "ui/settings/account_header.h"
#include "ui/settings/choice_chip.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/theme_tiles.h"
#include "ui/settings/unsaved_guard.h"
#include "ui/update/about_page.h"

#include "support/named_cases.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace {

struct PlaceCase
{
    const char *name;
    QSize window;
    QRect frame;
};

const PlaceCase kPlaces[] = {
    {"narrow_fills_the_window", {599, 700}, {0, 0, 599, 700}},
    {"wide_from_600", {600, 700}, {24, 24, 552, 652}},
    {"capped_at_1200_by_820", {1400, 1000}, {100, 90, 1200, 820}},
    {"short_window", {700, 500}, {24, 24, 652, 452}},
};

class SettingsPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlaces, FollowTheWindow)
{
    EXPECT_EQ(SettingsDialog::frameRect(GetParam().window), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(Frame, SettingsPlaces, testing::ValuesIn(kPlaces), CaseName());

class SettingsFrameTest : public SettingsFixture
{
protected:
    SettingsFrameTest() { ready(settingsReadyJson()); }

    // A pending theme on the appearance page.
    void makePending()
    {
        open(QStringLiteral("Appearance and language"));
        content<ThemeTiles>().choose(QStringLiteral("dark"));
        ASSERT_TRUE(frame().page()->drafts().dirty());
    }

    SaveBar &bar() { return *frame().page()->saveBar(); }

    IconAction *headerClose()
    {
        for (PanelHeader *header : frame().findChildren<PanelHeader *>()) {
            if (header->isVisible())
                return header->findChild<IconAction *>();
        }
        return nullptr;
    }
};

TEST_F(SettingsFrameTest, ListsElevenPagesWithoutPartnersAndOpensTheOneAskedFor)
{
    SettingsFrame &shown = open(QStringLiteral("Voice"));
    QStringList titles;
    for (const SettingsPage &page : shown.pages())
        titles.append(page.title);
    EXPECT_EQ(titles, (QStringList{"Profile", "Data & privacy", "Games", "Connections", "Devices", "Voice",
                                   "Notifications", "Appearance and language", "Windows", "Keys", "About Tarvolin"}));
    EXPECT_EQ(shown.selectedPage().title, "Voice");
    shown.go(QStringLiteral("Partners"));   // not among the pages: the first stands in
    EXPECT_EQ(shown.selectedPage().title, "Profile");
}

TEST_F(SettingsFrameTest, AboutShowsTheProgramItsUpdatesAndItsNotes)
{
    open(QStringLiteral("About Tarvolin"));
    EXPECT_NE(frame().page()->findChild<AboutPage *>(), nullptr);
}

// "Edit profile", in the header and on the profile page, is there and opens the editor only while
// there is an editor to open.
TEST_F(SettingsFrameTest, EditProfileShowsOnlyWhileThereIsAnEditor)
{
    for (const bool offered : {true, false}) {
        OfferedActions actions;
        actions.offered = offered;
        hooks.people = &actions;
        delete settings;
        open(QStringLiteral("Profile"));
        auto *header = frame().findChild<AccountHeader *>();
        ASSERT_TRUE(header);
        bool headerSays = false;
        for (const ElidedLabel *label : header->findChildren<ElidedLabel *>())
            headerSays = headerSays || label->text() == u"Edit profile";
        EXPECT_EQ(headerSays, offered) << offered;
        EXPECT_EQ(header->focusPolicy() != Qt::NoFocus, offered) << offered;
        QTest::mouseClick(header, Qt::LeftButton);
        QPushButton *onPage = nullptr;
        for (QPushButton *button : frame().page()->findChildren<QPushButton *>()) {
            if (button->text() == u"Edit profile")
                onPage = button;
        }
        EXPECT_EQ(onPage != nullptr, offered) << offered;
        if (onPage)
            onPage->click();
        const QStringList expected = offered ? QStringList{"profile editor", "profile editor"} : QStringList();
        EXPECT_EQ(actions.calls, expected) << offered;
        delete settings;
    }
    hooks.people = nullptr;
}

TEST_F(SettingsFrameTest, AnUnknownInitialPageOpensTheFirst)
{
    EXPECT_EQ(open(QStringLiteral("Partners")).selectedPage().title, "Profile");
}

TEST_F(SettingsFrameTest, SearchFiltersTheNavigationAndHidesGroupLabels)
{
    open();
    EXPECT_EQ(frame().navigation().first(), "# Account");
    frame().searchField()->setText(QStringLiteral("  STEAM "));
    EXPECT_EQ(frame().navigation(), QStringList{"Connections"});
    EXPECT_EQ(frame().selectedPage().title, "Profile");   // the search only filters
    frame().searchField()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(frame().navigation(), QStringList{"Nothing found"});
    frame().searchField()->clear();
    EXPECT_TRUE(frame().navigation().contains("# App"));
}

TEST_F(SettingsFrameTest, PendingChangesKeepThePageAndTheBarWarns)
{
    makePending();
    frame().go(QStringLiteral("Profile"));
    EXPECT_EQ(frame().selectedPage().title, "Appearance and language");
    EXPECT_TRUE(bar().isWarning());
}

TEST_F(SettingsFrameTest, GoingToTheOpenPageDoesNothingEvenWithPendingChanges)
{
    makePending();
    frame().go(QStringLiteral("Appearance and language"));
    EXPECT_FALSE(bar().isWarning());
}

TEST_F(SettingsFrameTest, EscapeAClickOutsideAndTheHeaderCloseAskFirst)
{
    makePending();
    QTest::keyClick(settings, Qt::Key_Escape);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(bar().isWarning());
    QTest::mouseClick(settings, Qt::LeftButton, {}, QPoint(5, 5));   // on the scrim
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    ASSERT_NE(headerClose(), nullptr);
    QTest::mouseClick(headerClose(), Qt::LeftButton);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());

    // After Reset the same button closes.
    QTest::mouseClick(bar().resetButton(), Qt::LeftButton);
    EXPECT_EQ(frame().guard().holds(), 0);
    QTest::mouseClick(headerClose(), Qt::LeftButton);
    EXPECT_FALSE(settings && settings->isVisible());
}

TEST_F(SettingsFrameTest, SignOutClosesAtOnceWhateverIsPending)
{
    backend.on("POST", "/api/v1/auth/logout", FakeReply::raw(204));
    makePending();
    QPushButton *signOut = nullptr;
    for (QPushButton *button : frame().findChildren<QPushButton *>()) {
        if (button->text() == u"Sign out")
            signOut = button;
    }
    ASSERT_NE(signOut, nullptr);
    QTest::mouseClick(signOut, Qt::LeftButton);
    EXPECT_FALSE(settings && settings->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !sent("POST", "/api/v1/auth/logout").isEmpty(); }));
}

TEST_F(SettingsFrameTest, ANewLanguageMakesTheFrameAnewOnItsFirstPage)
{
    open(QStringLiteral("Devices"));
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(frame().title(), "Настройки");
    EXPECT_EQ(frame().selectedPage().title, "Профиль");
    ActiveLanguage::instance().setStoredLocale({});
    EXPECT_EQ(frame().selectedPage().title, "Profile");
}

TEST_F(SettingsFrameTest, EscapeStillClosesAfterANewLanguageMadeTheFrameAnew)
{
    QLineEdit behind(&window);   // where the focus would go when the old frame left with it
    behind.show();
    QApplication::setActiveWindow(&window);
    open(QStringLiteral("Appearance and language"));
    frame().searchField()->setFocus();
    const auto english = qScopeGuard([] { ActiveLanguage::instance().setStoredLocale({}); });
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, &behind);
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(settings && settings->isVisible());
}

// The bar's room comes out of the page's foot: nothing above it moves when the bar appears.
TEST_F(SettingsFrameTest, TheRowsStayInPlaceWhenTheSaveBarAppears)
{
    for (const QSize size : {QSize(1100, 760), QSize(1280, 800), QSize(560, 640)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        open(QStringLiteral("Profile"));
        QCoreApplication::processEvents();
        QLineEdit *name = nullptr;
        for (QLineEdit *edit : frame().page()->findChildren<QLineEdit *>()) {
            if (edit->isVisible())
                name = edit;
        }
        ASSERT_NE(name, nullptr);
        QLabel *title = nullptr;
        for (QLabel *label : frame().page()->findChildren<QLabel *>()) {
            if (label->text() == u"Display name")
                title = label;
        }
        ASSERT_NE(title, nullptr);
        const QPoint before = title->mapTo(settings, QPoint());
        QTest::keyClicks(name, "x");
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame().guard().holds() > 0);
        EXPECT_EQ(title->mapTo(settings, QPoint()), before);
        settings->closeNow();
        QCoreApplication::processEvents();
    }
}

TEST_F(SettingsFrameTest, NarrowWindowsShowChipsInsteadOfTheNavigation)
{
    window.resize(599, 700);
    open(QStringLiteral("Devices"));
    EXPECT_TRUE(frame().isNarrow());
    QList<ChoiceChip *> chips;
    for (ChoiceChip *chip : frame().findChildren<ChoiceChip *>()) {
        if (chip->isVisible())
            chips.append(chip);
    }
    ASSERT_EQ(chips.size(), 11);
    EXPECT_TRUE(chips[4]->isSelected());
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(frame().selectedPage().title, "Profile");
    window.resize(600, 700);
    EXPECT_FALSE(frame().isNarrow());
    EXPECT_EQ(frame().selectedPage().title, "Profile");
}

} // namespace
