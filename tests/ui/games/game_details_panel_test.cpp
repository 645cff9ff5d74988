// The details beside the game page and its gallery, from storefronts the fake backend serves:
// which facts show, how links stand, the store button, the dates in both languages, and the
// screenshots with their arrows, strip, wrap-around and broken large pictures.
#include "ui/games/game_window.h"

#include "ui/games/facts_table.h"
#include "ui/games/game_details_panel.h"
#include "ui/games/game_gallery.h"

#include "api/api.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"
#include "support/wait_until.h"
#include "ui/common/picture_cache.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Drives a GameWindow against a fake backend and reads the widgets it builds. Each test composes a
// storefront body as raw JSON and hands it to Page::open(), which registers it, creates the page
// and waits for its loads; the checks then look widgets up by object name. Every other answer a
// test needs has to be registered before open(), because the page starts asking at once. The page
// replaces its widgets as answers come, so lookups go through find(), which clears away the
// replaced ones first.
const QByteArray kGame = R"({"id":"7","titles":{"en":"Night Raid"},"genres":["shooter"]})";
const QByteArray kTerms = R"({"genres":[{"code":"shooter","labels":{"en":"Shooter","ru":"Шутер"}}]})";

// Joins count entries into a JSON array, with a comma before each entry but the first. links(0)
// gives an empty array, and links(2) gives two objects whose addresses end in 0 and 1.
QByteArray links(int count)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + QByteArray(R"({"kind":"official","url":"https://raid.example.com/)") + QByteArray::number(i) + "\"}";
    return out + "]";
}

// extra is a run of JSON members without outer braces. The comma is added only when there is
// something to follow it, since a trailing comma would make the body invalid JSON.
QByteArray storefront(const QByteArray &extra)
{
    return R"({"status":"ok","game":{"id":"7"})" + (extra.isEmpty() ? QByteArray() : "," + extra) + "}";
}

class Page : public testing::Test
{
protected:
    Page()
    {
        window.resize(1280, 800);
        window.show();
        // These answers are shared by the tests. The storefront differs from test to test, so
        // open() registers it.
        backend.on("GET", "/api/v1/games/7", FakeReply::json(200, kGame));
        backend.on("GET", "/api/v1/game-taxonomy", FakeReply::json(200, kTerms));
        backend.on("GET", "/api/v1/games/7/viewer", FakeReply::json(200, R"({"pinned":false})"));
    }
    ~Page() override
    {
        // The page is a child of window, which is destroyed last of the members. Deleting it here
        // makes it go while the catalog, the api and the backend it uses still exist. If open()
        // never ran, the pointer is null and the delete does nothing.
        delete page;
        // The stored locale belongs to the whole process, so it is cleared to keep the Russian
        // test from changing the ones after it.
        ActiveLanguage::instance().setStoredLocale({});
    }

    // Returns void because ASSERT_TRUE needs that. A wait that runs out ends this function alone,
    // and the test body goes on to its own checks.
    void open(const QByteArray &store, bool withTerms = true)
    {
        backend.on("GET", "/api/v1/games/7/storefront", FakeReply::json(200, store));
        // Takes the place of the good taxonomy answer from the constructor.
        if (!withTerms)
            backend.on("GET", "/api/v1/game-taxonomy", FakeReply::json(503, R"({"error":"unavailable"})"));
        page = new GameWindow(catalog, QStringLiteral("7"), false, [](bool) -> QCoro::Task<> { co_return; }, &window);
        page->setGeometry(0, 0, 1000, 800);
        page->show();
        // Without terms there is no state to wait for, as a refused taxonomy leaves terms() empty.
        // The request count then shows at least that the page has asked.
        ASSERT_TRUE(waitUntil([&] {
            return page->state().game() && page->state().storeDone()
                   && (!withTerms || page->state().terms().has_value())
                   && backend.requestsTo("GET", "/api/v1/game-taxonomy").size() >= 1;
        }));
        // Lets work queued by the last answer run before the test looks at widgets.
        QCoreApplication::processEvents();
    }

    // Gives null when no child has both the name and the type, which the absence checks rely on;
    // the default type suits those checks. Flushing deferred deletions reaches every object, so a
    // pointer from an earlier call may be gone after a rebuild and should be looked up again.
    template<typename T = QWidget>
    T *find(const char *name) const
    {
        // The page rebuilds in place: what it replaced goes first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChild<T *>(QString::fromLatin1(name));
    }

    // A missing row and a value that is not a QLabel both give an empty string, so comparing with
    // a non-empty text checks that the row is there as well.
    QString valueOf(const char *row) const
    {
        auto *fact = find<FactsRow>(row);
        auto *label = fact ? qobject_cast<QLabel *>(fact->value()) : nullptr;
        return label ? label->text() : QString();
    }

    QString address(const QByteArray &path) const { return backend.baseUrl().toString() + QString::fromLatin1(path); }

    QWidget window;
    // The order of these members matters: api reads the address of backend in its initializer, and
    // catalog takes api.
    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    GameData catalog{api};
    GameWindow *page = nullptr;
};

// count is how many links the storefront sends, and stacked is whether the row must put its value
// under the label.
struct LinksCase {
    const char *name;
    int count;
    bool stacked;
};

class DetailsLinks : public Page, public testing::WithParamInterface<LinksCase>
{};

TEST_P(DetailsLinks, MoreThanSevenMoveUnderTheLabel)
{
    const LinksCase &row = GetParam();
    open(storefront(R"("details":{"links":)" + links(row.count) + "}"));
    auto *fact = find<FactsRow>("factLinks");
    ASSERT_TRUE(fact);
    EXPECT_EQ(fact->isStacked(), row.stacked);
    EXPECT_EQ(fact->value()->findChildren<QAbstractButton *>().size(), row.count);
}

// The two rows stand on either side of the limit: seven links still fit beside the label, eight do
// not.
INSTANTIATE_TEST_SUITE_P(Games, DetailsLinks,
                         testing::Values(LinksCase{"seven", 7, false}, LinksCase{"eight", 8, true}), CaseName());

// Publishers, developers and the date are sent twice, at the top level and inside details, with
// different values. The ones in details must win, and an empty list there counts as an answer.
TEST_F(Page, DetailsOfTheStorefrontWinEvenEmpty)
{
    open(storefront(R"("publishers":["Own Pub"],"developers":["Own Dev"],"release_date":"2020-01-02T00:00:00Z",)"
                    R"("details":{"publishers":[],"developers":["North"],"release_date":"2021-03-05T00:00:00Z",)"
                    R"("platforms":["mac","pc","amiga"],"source":"igdb","source_url":"https://igdb.example.com/7",)"
                    R"("links":[{"kind":"x","url":"javascript:alert%281%29"},{"kind":"x","url":"https://x.example.com/raid"}]})"));
    // Own Pub does not stand in for the empty list, so the row is left out altogether.
    EXPECT_FALSE(find("factPublisher"));
    EXPECT_EQ(valueOf("factDeveloper"), u"North");
    EXPECT_EQ(valueOf("factReleaseDate"), u"5 March 2021");
    EXPECT_EQ(valueOf("factGenres"), u"Shooter");
    auto *platforms = find<FactsRow>("factPlatforms");
    ASSERT_TRUE(platforms);
    const QList<QAbstractButton *> cells = platforms->value()->findChildren<QAbstractButton *>();
    // Three codes make one button: mac and pc fall into the same group and amiga is unknown. The
    // tooltip lists Windows before macOS although mac was sent first.
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells.first()->toolTip(), u"PC: Windows, macOS");
    // The address that is not a web address is not offered at all.
    EXPECT_EQ(find<FactsRow>("factLinks")->value()->findChildren<QAbstractButton *>().size(), 1);
    auto *source = find<FactsRow>("factGameData");
    ASSERT_TRUE(source);
    EXPECT_EQ(static_cast<QAbstractButton *>(source->value())->text(), u"IGDB");
    EXPECT_TRUE(find("detailsHeading"));
    // source_url feeds the game data row alone; without a store_url there is no store button.
    EXPECT_FALSE(find("storeButton"));
}

TEST_F(Page, TheDateInRussian)
{
    // Set before open(), so that the page is built in Russian from the start.
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    open(storefront(R"("release_date":"2021-03-05T00:00:00Z")"));
    EXPECT_EQ(valueOf("factReleaseDate"), u"5 марта 2021");
    EXPECT_EQ(valueOf("factGenres"), u"Шутер");
}

// The taxonomy is refused, so the game's genre brings no row. With no other fact sent, the heading
// and the table are both absent, while the store button does not depend on them.
TEST_F(Page, AStoreAloneShowsOnlyItsButton)
{
    open(storefront(R"("selected_provider":"gog","store_url":"https://gog.example.com/raid")"), false);
    EXPECT_FALSE(find("detailsHeading"));
    EXPECT_FALSE(find("facts"));
    auto *button = find<QAbstractButton>("storeButton");
    ASSERT_TRUE(button);
    // Only three stores have names of their own.
    EXPECT_EQ(button->text(), L10n::of().openInStore(QStringLiteral("gog")));
}

// steam is a provider with a name of its own, yet an address that is not a web address gives no
// button. The panel itself still exists and reports that it is empty.
TEST_F(Page, NoFactsAndNoStoreLeaveThePanelEmpty)
{
    open(storefront(R"("store_url":"javascript:alert%281%29","selected_provider":"steam")"), false);
    auto *details = find<GameDetailsPanel>("details");
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->isEmpty());
    EXPECT_FALSE(find("detailsHeading"));
    EXPECT_FALSE(find("storeButton"));
}

// Encodes a small picture in memory. It has to be a real PNG, because a shot whose large picture
// cannot load is dropped from the gallery.
QByteArray png()
{
    QImage image(32, 18, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// thumbs is the number of thumbnails expected, which stops at five however many shots there are.
struct GalleryCase {
    const char *name;
    int shots;
    bool arrows;
    int thumbs;
};

class Gallery : public Page, public testing::WithParamInterface<GalleryCase>
{};

TEST_P(Gallery, ArrowsAndStripByCount)
{
    const GalleryCase &row = GetParam();
    QByteArray shots = "[";
    for (int i = 0; i < row.shots; ++i) {
        // The count is part of the path, so each case has addresses of its own and does not lean
        // on pictures loaded for another.
        const QByteArray path = "/count" + QByteArray::number(row.shots) + "/" + QByteArray::number(i) + ".png";
        backend.on("GET", path, FakeReply::raw(200, png(), "image/png"));
        shots += (i ? ",\"" : "\"") + address(path).toUtf8() + "\"";
    }
    open(storefront(R"("screenshots":)" + shots + "]"));
    auto *gallery = find<GameGallery>("gallery");
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->shots().size(), row.shots);
    EXPECT_EQ(find("previousShot") != nullptr, row.arrows);
    EXPECT_EQ(find("nextShot") != nullptr, row.arrows);
    // The gallery's buttons are its thumbnails and its arrows: 0 for one shot, 2 + 2 = 4 for two,
    // and 5 + 2 = 7 for six.
    EXPECT_EQ(gallery->findChildren<QAbstractButton *>().size(), row.thumbs + (row.arrows ? 2 : 0));
}

INSTANTIATE_TEST_SUITE_P(Games, Gallery,
                         testing::Values(GalleryCase{"one", 1, false, 0}, GalleryCase{"two", 2, true, 2},
                                         GalleryCase{"six", 6, true, 5}),
                         CaseName());

TEST_F(Page, NextWrapsAroundAndShotsPastTheStripMarkNoThumb)
{
    QByteArray shots = "[";
    for (int i = 0; i < 6; ++i) {
        const QByteArray path = "/wrap/" + QByteArray::number(i) + ".png";
        backend.on("GET", path, FakeReply::raw(200, png(), "image/png"));
        shots += (i ? ",\"" : "\"") + address(path).toUtf8() + "\"";
    }
    open(storefront(R"("screenshots":)" + shots + "]"));
    // Object names count from one and shownShot() from zero, so shot5 is index 4, the last shot
    // with a thumbnail.
    find<QAbstractButton>("shot5")->click();
    EXPECT_EQ(page->state().shownShot(), 4);
    find<QAbstractButton>("nextShot")->click();
    EXPECT_EQ(page->state().shownShot(), 5);
    // Index 5 has no thumbnail, and the one for index 4 must not stay marked. The loop meets the
    // arrows too, which are not checked either.
    for (QAbstractButton *thumb : find<GameGallery>("gallery")->findChildren<QAbstractButton *>())
        EXPECT_FALSE(thumb->isChecked()) << thumb->objectName().toStdString();
    // With six shots the step after index 5 is index 0, and the step back from 0 is 5.
    find<QAbstractButton>("nextShot")->click();
    EXPECT_EQ(page->state().shownShot(), 0);
    find<QAbstractButton>("previousShot")->click();
    EXPECT_EQ(page->state().shownShot(), 5);
}

TEST_F(Page, ABrokenLargePictureDropsItsShot)
{
    // The second shot's large picture is missing; its small one is there.
    const QByteArray small = "/broken/2.600x338.png";
    backend.on("GET", "/broken/1.png", FakeReply::raw(200, png(), "image/png"));
    backend.on("GET", small, FakeReply::raw(200, png(), "image/png"));
    backend.on("GET", "/broken/2.1920x1080.png", FakeReply::raw(404));
    backend.on("GET", "/broken/3.png", FakeReply::raw(200, png(), "image/png"));
    open(storefront(R"("screenshots":[")" + address("/broken/1.png").toUtf8() + R"(",")" + address(small).toUtf8()
                    + R"(",")" + address("/broken/3.png").toUtf8() + R"("])"));
    // Moves to the second shot. Its large address comes from replacing 600x338 with 1920x1080, and
    // that is the one answered with 404.
    find<QAbstractButton>("nextShot")->click();
    ASSERT_TRUE(waitUntil([&] { return page->state().shots().size() == 2; }));
    // The index stays at 1 while the list shrinks from three to two, so it now points at what was
    // the third shot.
    EXPECT_EQ(page->state().shownShot(), 1);
    EXPECT_EQ(page->state().shots().at(1), address("/broken/3.png"));
    auto *gallery = find<GameGallery>("gallery");
    // The state changes before the widgets do, and find() may delete the gallery it replaced. The
    // pointer is therefore looked up again on each try instead of being kept.
    ASSERT_TRUE(waitUntil([&] { return (gallery = find<GameGallery>("gallery")) && gallery->shots().size() == 2; }));
    // The accessible name counts from one, so index 1 of two shots reads as 2 of 2.
    EXPECT_EQ(gallery->accessibleName(), L10n::of().shotOf(QStringLiteral("2"), QStringLiteral("2")));
}

} // namespace

} // namespace tarvolin
