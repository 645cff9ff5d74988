// The settings dialog: where it stands in the window, its pages and search, page switches
// refused while changes wait, and closing: asked by Escape and the header's close button, at once
// by signing out.
#include "settings_fixture.h"

#include "l10n/active_language.h"
#include "ui/common/icon_action.h"
#include "ui/common/nav_row.h"
#include "ui/common/elided_label.h"
#include "ui/common/panel_header.h"
#include "ui/offered_actions.h"
#include "ui/settings/account_header.h"
#include "ui/settings/choice_chip.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/theme_tiles.h"
#include "ui/settings/unsaved_guard.h"
#include "ui/update/about_page.h"

#include "support/named_cases.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace tarvolin {

namespace {

// Drives the settings dialog as a user would: pages are opened by title, keys and clicks go to the
// real widgets, and the tests then ask whether the dialog is still there and which page it shows.
// One rule runs through the guarded paths: while a draft is pending, changing the page or closing
// is refused and the save bar warns, but signing out and closeNow go through. `settings` is a
// QPointer that turns null with the deletion of the dialog, which serves as the sign of closing.
// Tests that need the focus activate the window, set the focus and wait for it before they send a
// key.
struct PlaceCase
{
    const char *name;
    QSize window;
    QRect frame;
};

// Below a width of 600 the frame takes the whole window. From 600 on it leaves 24 on each side, so
// 600 by 700 becomes 552 by 652. The size stops at 1200 by 820 and is then centred: (1400 - 1200)
// / 2 = 100 and (1000 - 820) / 2 = 90. A height of 500 still gets the margins, so a low window
// does not count as narrow.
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
        // Opening comes first, because content() searches only the page that is shown.
        open(QStringLiteral("Appearance and language"));
        content<ThemeTiles>().choose(QStringLiteral("dark"));
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(frame().page()->drafts().dirty());
    }

    SaveBar &bar() { return *frame().page()->saveBar(); }

    // Takes the button of the first visible header, as the frame may hold hidden ones too. Null
    // when no header is visible.
    IconAction *headerClose()
    {
        for (PanelHeader *header : frame().findChildren<PanelHeader *>()) {
            if (header->isVisible())
                return header->findChild<IconAction *>();
        }
        return nullptr;
    }
};

// Only the pages whose screens are built are listed; a title of one still to come opens the first.
TEST_F(SettingsFrameTest, ListsTheBuiltPagesAndOpensTheOneAskedFor)
{
    SettingsFrame &shown = open(QStringLiteral("Notifications"));
    QStringList titles;
    for (const SettingsPage &page : shown.pages())
        titles.append(page.title);
    EXPECT_EQ(titles, (QStringList{"Profile", "Data & privacy", "Games", "Connections", "Devices",
                                   "Notifications", "Appearance and language", "Windows", "About Tarvolin"}));
    EXPECT_EQ(shown.selectedPage().title, "Notifications");
    // The navigation holds the group labels as well, marked by "# ", so nine pages make eleven
    // entries.
    EXPECT_EQ(shown.navigation(),
              (QStringList{"# Account", "Profile", "Data & privacy", "Games", "Connections", "Devices", "# App",
                           "Notifications", "Appearance and language", "Windows", "About Tarvolin"}));
    for (const char *missing : {"Partners", "Voice", "Keys"}) {
        // Only the first round really moves, from Notifications to Profile; the later ones start
        // on Profile and have to stay there.
        shown.go(QString::fromUtf8(missing));   // not among the pages: the first stands in
        EXPECT_EQ(shown.selectedPage().title, "Profile") << missing;
    }
}

// The search words of the pages still to come lead to no page.
TEST_F(SettingsFrameTest, SearchWordsOfPagesStillToComeFindNothing)
{
    open();
    for (const char *word : {"microphone", "partner", "quick switcher", "push to talk"}) {
        frame().searchField()->setText(QString::fromUtf8(word));
        // The message is an entry of the navigation, so a search without a match does not give an
        // empty list.
        EXPECT_EQ(frame().navigation(), QStringList{"Nothing found"}) << word;
    }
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
        // The hooks are handed over on opening, hence the order: set the pointer, delete the old
        // dialog, open a new one. In the first round there is no dialog yet, and deleting null
        // does nothing.
        hooks.people = &actions;
        delete settings;
        open(QStringLiteral("Profile"));
        auto *header = frame().findChild<AccountHeader *>();
        ASSERT_TRUE(header);
        bool headerSays = false;
        for (const ElidedLabel *label : header->findChildren<ElidedLabel *>())
            headerSays = headerSays || label->text() == u"Edit profile";
        EXPECT_EQ(headerSays, offered) << offered;
        // Without an editor the header takes no focus either, so Tab does not stop at something
        // that leads nowhere.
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
        // One call comes from the click on the header and one from the button on the page. With no
        // editor offered the header was clicked all the same, and that click must leave no call.
        const QStringList expected = offered ? QStringList{"profile editor", "profile editor"} : QStringList();
        EXPECT_EQ(actions.calls, expected) << offered;
        // `actions` ends with this round while the dialog was opened with a pointer to it, so the
        // dialog has to go first.
        delete settings;
    }
    // The pointer still names the `actions` of the last round, which no longer exists.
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
    // Blanks around the word and its case do not count. "Theme" stands in no title, so the match
    // comes from the search words of the page.
    frame().searchField()->setText(QStringLiteral("  THEME "));
    EXPECT_EQ(frame().navigation(), QStringList{"Appearance and language"});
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
    // The same draft would hold back a move to another page, but asking for the open one is no
    // move, so there is nothing to warn about.
    frame().go(QStringLiteral("Appearance and language"));
    EXPECT_FALSE(bar().isWarning());
}

TEST_F(SettingsFrameTest, EscapeAClickOutsideAndTheHeaderCloseAskFirst)
{
    makePending();
    QTest::keyClick(settings, Qt::Key_Escape);
    // ASSERT and not EXPECT, because the pointer is null once the dialog is deleted and the lines
    // below go through it.
    ASSERT_TRUE(settings);
    EXPECT_TRUE(bar().isWarning());
    // In the fixture's window of 1100 by 760 the frame begins at (24, 24), so the point (5, 5)
    // lies outside it.
    QTest::mouseClick(settings, Qt::LeftButton, {}, QPoint(5, 5));   // on the scrim
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    ASSERT_NE(headerClose(), nullptr);
    QTest::mouseClick(headerClose(), Qt::LeftButton);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());

    // After Reset the same button closes.
    QTest::mouseClick(bar().resetButton(), Qt::LeftButton);
    // Reset drops the draft, and with it the last thing that held the dialog open.
    EXPECT_EQ(frame().guard().holds(), 0);
    QTest::mouseClick(headerClose(), Qt::LeftButton);
    // Deleted and merely hidden both count as closed, since the deletion may come later than the
    // click.
    EXPECT_FALSE(settings && settings->isVisible());
}

// Escape reaches the dialog from wherever the focus is inside it.
TEST_F(SettingsFrameTest, EscapeClosesFromTheSearchFieldAndFromAPage)
{
    for (const bool onPage : {false, true}) {
        // Each round needs a new dialog, as Escape has closed the one before.
        open(QStringLiteral("Appearance and language"));
        QWidget *focus = frame().searchField();
        // In the second round the first visible child that Tab can reach takes the place of the
        // search field; the comparison with the field keeps later children from replacing it. In
        // the first round `onPage` is false and the field stays.
        for (QWidget *child : frame().page()->findChildren<QWidget *>()) {
            if (onPage && focus == frame().searchField() && (child->focusPolicy() & Qt::TabFocus)
                && child->isVisible())
                focus = child;
        }
        ASSERT_TRUE(focus);
        // hasFocus is true only inside the active window, so without this the wait below would run
        // out.
        QApplication::setActiveWindow(&window);
        focus->setFocus();
        ASSERT_TRUE(waitUntil([&] { return focus->hasFocus(); }));
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !settings; })) << onPage;
    }
}

// Pending changes hold Escape from the search field too; the bar warns.
TEST_F(SettingsFrameTest, EscapeFromTheSearchFieldAsksFirst)
{
    makePending();
    QApplication::setActiveWindow(&window);
    frame().searchField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return frame().searchField()->hasFocus(); }));
    QTest::keyClick(frame().searchField(), Qt::Key_Escape);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(bar().isWarning());
}

// A child that takes Escape itself keeps it: the dialog stays.
class TakesEscape : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Counts the Escapes that arrived as ordinary key presses.
    int escapes = 0;

protected:
    // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the
    // key arrive as a normal press, so a shortcut on Escape does not fire and keyPressEvent gets
    // to see the key.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        QLineEdit::keyPressEvent(event);
    }
};

TEST_F(SettingsFrameTest, AChildThatTakesEscapeKeepsIt)
{
    open();
    // The page owns the field and deletes it. It has to be shown by hand, because a child added to
    // a parent that is already visible stays hidden.
    auto *own = new TakesEscape(frame().page());
    own->show();
    QApplication::setActiveWindow(&window);
    own->setFocus();
    ASSERT_TRUE(waitUntil([&] { return own->hasFocus(); }));
    QTest::keyClick(own, Qt::Key_Escape);
    // The key arrived just once, as a press in the field, and did not close the dialog on its way.
    EXPECT_EQ(own->escapes, 1);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
}

// Escape in an open drop-down closes the drop-down only; the next one closes the dialog.
TEST_F(SettingsFrameTest, EscapeInAnOpenDropDownClosesTheDropDownOnly)
{
    open();
    auto *choices = new QComboBox(frame().page());
    choices->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    choices->show();
    QApplication::setActiveWindow(&window);
    choices->setFocus();
    ASSERT_TRUE(waitUntil([&] { return choices->hasFocus(); }));
    choices->showPopup();
    QWidget *popup = nullptr;
    // The popup is kept from the condition, because the key must go to its window and not to the
    // combo box.
    ASSERT_TRUE(waitUntil([&] { return (popup = QApplication::activePopupWidget()) != nullptr; }));
    // As the platform delivers it: to the popup's window.
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !QApplication::activePopupWidget(); }));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    // The popup may have taken the activation and the focus with it, so both are set again before
    // the second Escape.
    QApplication::setActiveWindow(&window);
    choices->setFocus();
    ASSERT_TRUE(waitUntil([&] { return choices->hasFocus(); }));
    QTest::keyClick(choices, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !settings; }));
}

// Tab goes round the dialog's controls and never reaches the window behind it; Escape still closes.
TEST_F(SettingsFrameTest, TabStaysInsideTheDialog)
{
    // Gives the focus somewhere to go outside the dialog. With no such button, a Tab order that
    // leaks could pass unnoticed.
    auto *behind = new QPushButton(QStringLiteral("Behind"), &window);
    behind->show();
    open();
    QApplication::setActiveWindow(&window);
    frame().searchField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return frame().searchField()->hasFocus(); }));
    // Round the dialog more than once, both ways.
    for (const bool forward : {true, false}) {
        for (int i = 0; i < 60; ++i) {
            // The key goes to the widget that has the focus now, so each step goes on from the
            // last. Qt reports Shift+Tab as Key_Backtab with Shift held down.
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            // isAncestorOf is false for null and for the dialog itself, so the focus has to sit on
            // a control inside it.
            ASSERT_TRUE(settings->isAncestorOf(QApplication::focusWidget())) << forward << " " << i;
        }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !settings; }));
}

// Every title of the navigation shows whole in its row, on one line or two, in both languages
// and in the heavier weight of the open page too.
TEST_F(SettingsFrameTest, NavigationTitlesShowWholeInBothLanguages)
{
    // Puts the language back on every way out, the early return of a failed ASSERT included. The
    // instance is shared, so later tests would otherwise run in Russian.
    const auto english = qScopeGuard([] { ActiveLanguage::instance().setStoredLocale({}); });
    for (const char *language : {"en", "ru"}) {
        ActiveLanguage::instance().setStoredLocale(QString::fromLatin1(language));
        delete settings;
        open();
        QList<NavRow *> rows;
        ASSERT_TRUE(waitUntil([&] {
            // The condition may run several times; without clearing, rows of an earlier pass would
            // be counted again.
            rows.clear();
            for (NavRow *row : frame().findChildren<NavRow *>()) {
                if (row->isVisible())
                    rows.append(row);
            }
            return rows.size() == frame().pages().size();
        }));
        for (const NavRow *row : rows) {
            // Ties the row to the width it has in the navigation, less the padding on both sides,
            // so the measuring below uses the real room.
            EXPECT_EQ(row->width(), settings_metrics::navWidth - 2 * settings_metrics::navListPadding);
            for (const bool selected : {false, true}) {
                // Only a copy of the look is changed and laid out, so the selected form can be
                // measured without opening each page.
                NavRowLook look = row->look();
                look.selected = selected;
                const NavRowPlaces places = NavRow::layOut(row->rect(), look, 0, {}, {});
                // The text is wrapped at words to the label's width in a box 1000 high, which
                // leaves the height free. A word too long to break then shows as too much width,
                // and too many lines show as too much height.
                const QRect needed = QFontMetrics(NavRow::labelFont(look))
                                         .boundingRect(QRect(0, 0, places.label.width(), 1000),
                                                       Qt::TextWordWrap, look.label);
                const std::string said = std::string(language) + ": " + look.label.toStdString();
                EXPECT_LE(needed.width(), places.label.width()) << said;
                EXPECT_LE(needed.height(), places.label.height()) << said;
                EXPECT_TRUE(row->rect().contains(places.label)) << said;
            }
        }
    }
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
    // Closing does not wait for the server: the dialog must be gone right after the click, while
    // the logout request is waited for afterwards.
    EXPECT_FALSE(settings && settings->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !sent("POST", "/api/v1/auth/logout").isEmpty(); }));
}

TEST_F(SettingsFrameTest, ANewLanguageMakesTheFrameAnewOnThePageShown)
{
    open(QStringLiteral("Devices"));
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    // frame() is asked again after each change, because a reference from before would name the
    // frame that was replaced. The page is carried over although its title is now another one.
    EXPECT_EQ(frame().title(), "Настройки");
    EXPECT_EQ(frame().selectedPage().title, "Устройства");
    ActiveLanguage::instance().setStoredLocale({});
    EXPECT_EQ(frame().selectedPage().title, "Devices");
}

TEST_F(SettingsFrameTest, EscapeStillClosesAfterANewLanguageMadeTheFrameAnew)
{
    // The window is its parent, but it stands on the stack: it leaves the window at the end of the
    // test, before the fixture destroys that window, and so is not deleted twice.
    QLineEdit behind(&window);   // where the focus would go when the old frame left with it
    behind.show();
    QApplication::setActiveWindow(&window);
    open(QStringLiteral("Appearance and language"));
    frame().searchField()->setFocus();
    const auto english = qScopeGuard([] { ActiveLanguage::instance().setStoredLocale({}); });
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    // Nothing is waited for here: the focus has to be in the new frame by the time the change of
    // language returns.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, &behind);
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(settings && settings->isVisible());
}

// The bar's room comes out of the page's foot: nothing above it moves when the bar appears.
TEST_F(SettingsFrameTest, TheRowsStayInPlaceWhenTheSaveBarAppears)
{
    // The last size is below 600 wide, so the narrow layout is held to the same rule.
    for (const QSize size : {QSize(1100, 760), QSize(1280, 800), QSize(560, 640)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        open(QStringLiteral("Profile"));
        // Lets the layout settle, so that the position read below is a final one.
        QCoreApplication::processEvents();
        QLineEdit *name = nullptr;
        // The loop does not stop at a match, so the last visible field is the one typed into.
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
        // Measured against the dialog and not the label's parent, so a shift of anything in
        // between shows too.
        const QPoint before = title->mapTo(settings, QPoint());
        QTest::keyClicks(name, "x");
        QCoreApplication::processEvents();
        // Without a pending change no bar would appear, and equal positions would prove nothing.
        ASSERT_TRUE(frame().guard().holds() > 0);
        EXPECT_EQ(title->mapTo(settings, QPoint()), before);
        // Closes over the pending change, which an ordinary close would refuse; the next size
        // starts with a new dialog.
        settings->closeNow();
        QCoreApplication::processEvents();
    }
}

TEST_F(SettingsFrameTest, NarrowWindowsShowChipsInsteadOfTheNavigation)
{
    // One below the limit of 600. The size is set before opening, so the dialog is narrow from the
    // start.
    window.resize(599, 700);
    open(QStringLiteral("Devices"));
    EXPECT_TRUE(frame().isNarrow());
    QList<ChoiceChip *> chips;
    for (ChoiceChip *chip : frame().findChildren<ChoiceChip *>()) {
        if (chip->isVisible())
            chips.append(chip);
    }
    // There is one chip for each page, in the order of the pages: index 4 is Devices and index 0
    // is Profile.
    ASSERT_EQ(chips.size(), 9);
    EXPECT_TRUE(chips[4]->isSelected());
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(frame().selectedPage().title, "Profile");
    // One pixel more turns the open dialog to the wide layout, and the page picked by the chip
    // stays selected.
    window.resize(600, 700);
    EXPECT_FALSE(frame().isNarrow());
    EXPECT_EQ(frame().selectedPage().title, "Profile");
}

} // namespace

} // namespace tarvolin
