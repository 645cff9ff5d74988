/*
 * Drives the update views against a scripted backend and checks them mostly by the words a user
 * would read. shownTexts() and buttonNamed() look only at visible widgets, and the tests press the
 * buttons they find with real mouse clicks. Replies are registered on the backend before the step
 * that requests them, and waitUntil() bridges the time until an answer has arrived. The texts are
 * compared in English, so a test that changes the process-wide language has to put it back.
 */
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "platform/installer_launcher.h"
#include "state/updates/updater.h"
#include "support/async.h"
#include "support/fake_backend.h"
#include "ui/update/about_page.h"
#include "ui/update/platform_names.h"
#include "ui/update/update_card.h"
#include "ui/update/update_words.h"
#include "ui/update/updated_card.h"
#include "ui/update/version_view.h"
#include "ui/update/whats_new.h"
#include "ui/update/notes_loader.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;
using Platforms = QList<NotePlatform>;

// The texts of the labels and buttons the user can see, in widget order.
QStringList shownTexts(const QWidget &root)
{
    // Visibility is judged relative to the root, so this works even when the root itself is not
    // shown. Widgets without text, such as an icon button, are left out, which keeps the expected
    // lists to words alone.
    QStringList texts;
    for (const QWidget *child : root.findChildren<QWidget *>()) {
        if (!child->isVisibleTo(&root))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(child); label && !label->text().isEmpty())
            texts.append(label->text());
        else if (const auto *button = qobject_cast<const QPushButton *>(child); button && !button->text().isEmpty())
            texts.append(button->text());
    }
    return texts;
}

// Returns the first visible button whose text matches exactly, or null. A hidden button with the
// same text is passed over, so null also means that the user cannot see it.
QPushButton *buttonNamed(const QWidget &root, const QString &text)
{
    for (QPushButton *button : root.findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisibleTo(&root))
            return button;
    }
    return nullptr;
}

struct NamesCase
{
    const char *language;
    Platforms platforms;
    bool of;
    // UTF-16 and null-terminated, so that the Russian phrases reach QString::fromUtf16()
    // unchanged.
    const char16_t *names;
};

// gtest finds this by the argument's type and uses it to describe a failing row; without it the
// row would be printed as raw bytes. It has to stay in the namespace of NamesCase.
void PrintTo(const NamesCase &row, std::ostream *out)
{
    *out << row.language << ' ' << row.platforms.size() << (row.of ? " of" : "");
}

class PlatformNames : public testing::TestWithParam<NamesCase>
{
protected:
    // The language is shared by the whole process. Clearing it here, even after a failed check,
    // keeps a Russian row from changing the texts that later tests compare.
    void TearDown() override { ActiveLanguage::instance().setStoredLocale({}); }
};

TEST_P(PlatformNames, ReadAsOnePhrase)
{
    // The language is set before L10n::of() is asked for the texts, because the phrase is built
    // from what that call returns.
    ActiveLanguage::instance().setStoredLocale(QString::fromLatin1(GetParam().language));
    EXPECT_EQ(platformNames(L10n::of(), GetParam().platforms, GetParam().of), QString::fromUtf16(GetParam().names));
}

// Some rows list the platforms in another order than they are read: Web, Android, Windows becomes
// "Windows, Android and web". Web has a capital only when it stands alone with the flag off; with
// the flag on it reads "web", or "веба" in Russian, while Android stays unchanged. An empty list
// gives an empty phrase.
const NamesCase kNames[] = {
    {"en", {NotePlatform::Web}, false, u"Web"},
    {"en", {NotePlatform::Web}, true, u"web"},
    {"ru", {NotePlatform::Web}, false, u"Веб"},
    {"ru", {NotePlatform::Web}, true, u"веба"},
    {"en", {NotePlatform::Web, NotePlatform::Android}, false, u"Android and web"},
    {"ru", {NotePlatform::Web, NotePlatform::Android}, true, u"Android и веба"},
    {"en", {NotePlatform::Web, NotePlatform::Android, NotePlatform::Windows}, false, u"Windows, Android and web"},
    {"en", {}, false, u""},
};

INSTANTIATE_TEST_SUITE_P(Update, PlatformNames, testing::ValuesIn(kNames));

TEST(UpdateWords, CutsTheFirstSentenceAndRoundsPercentDown)
{
    EXPECT_EQ(UpdatedCard::firstSentence("Noise gate. Turn it on."), "Noise gate.");
    // A dot inside a number does not end a sentence: the one in "1.2" is followed by a digit, not
    // a space, so the whole text comes back.
    EXPECT_EQ(UpdatedCard::firstSentence("Version 1.2 is faster"), "Version 1.2 is faster");
    EXPECT_EQ(UpdatedCard::firstSentence("Ends here."), "Ends here.");
    // Rounding down means 99.9 percent reads as 99, so 100 appears only when the download is
    // complete.
    EXPECT_EQ(update_words::wholePercent(0.999), 99);
    EXPECT_EQ(update_words::wholePercent(1.0), 100);
    EXPECT_EQ(update_words::wholePercent(0.0), 0);
    // Without a known fraction the line carries no number at all, rather than a misleading 0%.
    EXPECT_EQ(update_words::downloading(std::nullopt), "Downloading…");
    EXPECT_EQ(update_words::downloading(0.999), "Downloading… 99%");
}

// Starts only files that begin with the publisher's mark.
class FakeLauncher : public InstallerLauncher
{
public:
    // Refuses by throwing, both for a file that cannot be opened and for one without the mark. The
    // mark must be at the start, so "unsigned" is refused although it contains the word. Only
    // accepted files are counted.
    void start(const QString &path, const QStringList &) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.readAll().startsWith("signed"))
            throw InstallerError("not signed");
        ++started;
    }
    int started = 0;
};

class UpdateCardTest : public testing::Test
{
protected:
    // Members are built in the order they are declared, and the updater takes its address, folder
    // and launcher from the ones before it. Quitting does nothing and is an hour away, so the test
    // process survives the installing phase. Opening a link only counts and reports success.
    UpdateCardTest()
        : updater(Release{"0.4.0", backend.baseUrl().resolved(QUrl("/download/Tarvolin-Setup-0.4.0.exe"))},
                  Updater::Setup{.launcher = launcher, .folder = temp.path(), .quit = [] {}, .quitDelay = 1h,
                                 .open = [this](const QUrl &) { ++opened; return true; }}),
          card(updater, [this] { ++later; }, [this] { ++news; })
    {
        card.resize(360, 240);
        card.show();
    }

    FakeBackend backend;
    QTemporaryDir temp;
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    Updater updater;
    int later = 0;
    int news = 0;
    int opened = 0;
    // Declared last because it refers to the updater and the counters; it is therefore destroyed
    // first, while they still exist.
    UpdateCard card;
};

// Walks one card from the offer through a refused file and a second attempt to installing. At each
// stop the whole list of visible texts is compared, so a leftover button or line fails the test
// too.
TEST_F(UpdateCardTest, FollowsTheUpdaterThroughItsPhases)
{
    EXPECT_EQ(shownTexts(card), (QStringList{"Tarvolin 0.4.0 is out", "You have 0.3.3",
                                             "It downloads and installs here, then Tarvolin opens again. Your "
                                             "account and settings stay.",
                                             "What's new", "Update"}));
    QTest::mouseClick(buttonNamed(card, "What's new"), Qt::LeftButton);
    EXPECT_EQ(news, 1);

    // The body is held back for 100 ms so that the card is still downloading when its texts are
    // read right after the click. The file then arrives, but the launcher refuses it.
    backend.on("GET", "/download/Tarvolin-Setup-0.4.0.exe", FakeReply::raw(200, "unsigned").bodyDelayed(100ms));
    QTest::mouseClick(buttonNamed(card, "Update"), Qt::LeftButton);
    // Busy: no way to dismiss the card and no buttons.
    EXPECT_EQ(shownTexts(card), (QStringList{"Tarvolin 0.4.0 is out", "You have 0.3.3", "Downloading…"}));

    ASSERT_TRUE(waitUntil([this] { return updater.phase() == UpdatePhase::Failed; }));
    EXPECT_EQ(shownTexts(card), (QStringList{"Tarvolin 0.4.0 is out", "You have 0.3.3",
                                             "The download did not work. Try again or take the file from the site.",
                                             "From the site", "Try again"}));
    QTest::mouseClick(buttonNamed(card, "From the site"), Qt::LeftButton);
    EXPECT_EQ(opened, 0);   // the fake backend's address is not https

    // Registering the same route again changes what the next request gets, so the second attempt
    // receives a file the launcher accepts.
    backend.on("GET", "/download/Tarvolin-Setup-0.4.0.exe", FakeReply::raw(200, "signed installer"));
    QTest::mouseClick(buttonNamed(card, "Try again"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return updater.phase() == UpdatePhase::Installing; }));
    EXPECT_EQ(shownTexts(card), (QStringList{"Tarvolin 0.4.0 is out", "You have 0.3.3",
                                             "Installing, Tarvolin will open again in a moment"}));
    // The first file was refused before the count, so two attempts leave it at 1.
    EXPECT_EQ(launcher->started, 1);
}

// The server's answer to a check, the status line it must lead to, and the button that must be
// there afterwards.
struct AboutCase
{
    const char *name;
    FakeReply latest;
    const char *status;
    const char *button;
};

void PrintTo(const AboutCase &row, std::ostream *out)
{
    *out << row.name;
}

class AboutChecks : public testing::TestWithParam<AboutCase> {};

TEST_P(AboutChecks, ShowTheOutcome)
{
    FakeBackend backend;
    // Both replies are registered before the page exists, so no request can come too early for
    // them.
    backend.on("GET", "/changes.json", FakeReply::json(200, R"({"releases":[]})"));
    backend.on("GET", "/download/latest.json", GetParam().latest);
    // The page keeps a pointer to this object, so it is declared first and destroyed after the
    // page.
    Changes changes;
    AboutPage page(backend.baseUrl(), &changes);
    page.resize(800, 600);
    page.show();
    // Before any check: only the name line and the check button.
    EXPECT_TRUE(buttonNamed(page, "Check for updates"));
    EXPECT_FALSE(shownTexts(page).contains("You have the latest version"));
    // Showing the page must not send a check by itself; the request waits for the click.
    EXPECT_EQ(backend.requestsTo("GET", "/download/latest.json").size(), 0);

    QTest::mouseClick(buttonNamed(page, "Check for updates"), Qt::LeftButton);
    // Read straight after the click, before the reply can have been handled, so the busy text and
    // the disabled button are seen.
    EXPECT_TRUE(shownTexts(page).contains("Checking for updates…"));
    EXPECT_FALSE(buttonNamed(page, "Check for updates")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return shownTexts(page).contains(GetParam().status); }))
        << shownTexts(page).join(" | ").toStdString();
    // The button is looked up again because it may be another one now: a newer version offers
    // "Update", the other outcomes bring back an enabled "Check for updates".
    QPushButton *button = buttonNamed(page, GetParam().button);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());
}

// The first row repeats 0.3.3, the version the program itself has, so nothing newer is found. The
// second is a server error, which must not read as being up to date.
const AboutCase kAbout[] = {
    {"current", FakeReply::json(200, R"({"version":"0.3.3","windows":"Tarvolin-Setup-0.3.3.exe"})"),
     "You have the latest version", "Check for updates"},
    {"failed", FakeReply::json(500, R"({"error":"internal"})"), "Couldn't check for updates", "Check for updates"},
    {"newer", FakeReply::json(200, R"({"version":"0.9.1","windows":"Tarvolin-Setup-0.9.1.exe"})"),
     "Version 0.9.1 is available", "Update"},
};

// The row's name becomes part of the test's name, so each must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Update, AboutChecks, testing::ValuesIn(kAbout),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(AboutPage, SharesTheUpdaterOfTheRelease)
{
    FakeBackend backend;
    backend.on("GET", "/download/latest.json",
               FakeReply::json(200, R"({"version":"0.9.2","windows":"Tarvolin-Setup-0.9.2.exe"})"));
    Changes changes;
    AboutPage page(backend.baseUrl(), &changes);
    page.ask();
    ASSERT_TRUE(waitUntil([&] { return page.updater() != nullptr; }));
    // The release is built anew from the same version and address, and the updaters are compared
    // by address. This shows that equal releases lead to one shared object, so two views follow
    // the same download.
    const Release release{"0.9.2", backend.baseUrl().resolved(QUrl("/download/Tarvolin-Setup-0.9.2.exe"))};
    EXPECT_EQ(page.updater(), &Updater::of(release));
}

// The running version, 0.3.3, stands in the middle. Leading with it and falling back to the first
// entry thus give different results.
const QByteArray kNotes = R"({"releases":[
 {"version":"0.3.4","date":"2026-12-10","en":{"title":"Later","new":["later"]}},
 {"version":"0.3.3","date":"2026-12-01","en":{"title":"Clearer voice","new":["a"]}},
 {"version":"0.3.2","date":"2026-11-01","en":{"title":"Older","new":["b"]}}]})";

// Takes the first label inside each visible version as its heading, so a label placed before the
// heading would break this helper. Folded versions are hidden and left out.
QStringList headings(const QWidget &root)
{
    QStringList found;
    for (const VersionView *view : root.findChildren<VersionView *>()) {
        if (view->isVisibleTo(&root))
            found.append(view->findChild<QLabel *>()->text());
    }
    return found;
}

TEST(WhatsNewDialog, LeadsWithTheAskedVersionElseTheFirst)
{
    FakeBackend backend;
    backend.on("GET", "/changes.json", FakeReply::json(200, kNotes));
    Changes changes;
    // No version is asked for, and the panel leads with the running 0.3.3, not with 0.3.4 at the
    // head of the list.
    WhatsNewPanel current(backend.baseUrl(), {}, false, [] {}, &changes);
    current.show();
    ASSERT_TRUE(waitUntil([&] { return !headings(current).isEmpty(); }));
    EXPECT_EQ(headings(current), QStringList{"0.3.3 · Clearer voice"});
    EXPECT_TRUE(buttonNamed(current, "Got it"));

    // The notes have no 0.4.0, so the panel falls back to the first entry, 0.3.4. The flag is now
    // true, and "Got it" is gone.
    WhatsNewPanel unpublished(backend.baseUrl(), "0.4.0", true, [] {}, &changes);
    unpublished.show();
    ASSERT_TRUE(waitUntil([&] { return !headings(unpublished).isEmpty(); }));
    EXPECT_EQ(headings(unpublished), QStringList{"0.3.4 · Later"});
    EXPECT_FALSE(buttonNamed(unpublished, "Got it"));
    // The others fold open below their rows.
    for (QPushButton *row : unpublished.findChildren<QPushButton *>()) {
        // The rows are told apart by their accessible name, which is the bare version.
        if (row->accessibleName() == "0.3.3")
            QTest::mouseClick(row, Qt::LeftButton);
    }
    EXPECT_EQ(headings(unpublished), (QStringList{"0.3.4 · Later", "0.3.3 · Clearer voice"}));
    // Only the scheme and host of the backend's address are kept: the path and the query are
    // dropped and the version becomes the fragment.
    EXPECT_EQ(WhatsNewPanel::onSite(QUrl("https://site.example/api/v1?x=1"), "0.4.0"),
              QUrl("https://site.example/changes#0.4.0"));
}

TEST(WhatsNewDialog, AnEmptyDocumentKeepsFailingAfterARetry)
{
    FakeBackend backend;
    // The request succeeds but brings no releases, and the loader treats that as a failure the
    // user can retry.
    backend.on("GET", "/changes.json", FakeReply::json(200, R"({"releases":[]})"));
    Changes changes;
    NotesLoader loader(backend.baseUrl(), [](const QList<VersionNotes> &, QWidget *parent) { return new QWidget(parent); },
                       &changes);
    loader.show();
    ASSERT_TRUE(waitUntil([&] { return loader.hasFailed(); }));
    EXPECT_TRUE(shownTexts(loader).contains("Couldn't load the list of changes."));
    QPushButton *retry = buttonNamed(loader, "Retry");
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return loader.hasFailed(); }));
    EXPECT_EQ(backend.requestsTo("GET", "/changes.json").size(), 1);   // a successful load stays
}

TEST(VersionViewTest, FoldsChangesForOtherPlatformsAway)
{
    // Both changes are for other platforms, so nothing is left to list for this one. first() needs
    // a non-empty list, and its result is copied before the parsed list goes away.
    const VersionNotes notes = Changes::parse(R"({"releases":[{"version":"0.3.3","date":"2026-12-01",
        "en":{"title":"T","new":[{"text":"phone","on":["android"]},{"text":"browser","on":["web"]}]}}]})").first();
    VersionView view(notes);
    view.show();
    QStringList texts = shownTexts(view);
    // With no change of its own to show, the section must not leave a bare "NEW" heading behind.
    EXPECT_FALSE(texts.contains("NEW"));
    EXPECT_TRUE(texts.contains("For Android and web · 2 more"));
    EXPECT_FALSE(texts.contains("phone"));
    view.setOthersOpen(true);
    // shownTexts() returns a snapshot, so the texts are read again after unfolding.
    texts = shownTexts(view);
    EXPECT_TRUE(texts.contains("For Android and web"));
    // contains() compares whole texts, so "For Android and web" does not satisfy this; the
    // platform needs a label of its own.
    EXPECT_TRUE(texts.contains("Android"));
    EXPECT_TRUE(texts.contains("Web"));
    EXPECT_TRUE(texts.contains("phone"));
}

} // namespace

} // namespace tarvolin
