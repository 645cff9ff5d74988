// The catalog game picker over the fake backend: one search a moment after the last change, the
// prompt for a blank field, a failure that the next change searches past, and the pick.
#include "ui/games/game_picker.h"

#include "api/api.h"
#include "state/games/game_data.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// Follows a search in the GamePicker dialog from the typed text, through its debounce timer, to
// the request and on to the rows and the pick. The tests change the field, wait until shown()
// reports the state they expect, and then count the requests that reached the fake backend. An
// answer has to be registered before the timer fires, as the search goes out by itself.
class Picker : public testing::Test
{
protected:
    Picker()
    {
        window.resize(800, 600);
        window.show();
        picker = new GamePicker(catalog, &window);
        picker->show();
    }

    qsizetype searches() const { return backend.requestsTo("GET", "/api/v1/games").size(); }

    QWidget window;
    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    GameData catalog{api};
    GamePicker *picker;
};

TEST_F(Picker, SearchesOnceAfterTheLastChange)
{
    backend.on("GET", "/api/v1/games",
               FakeReply::json(200, R"({"items":[{"id":"7","name":"Night Raid"},{"id":"8","name":"Raid Party",)"
                                    R"("icon_url":"https://x.example.com/8.png"}]})"));
    // The four changes come with no event loop between them, so the timer cannot fire before the
    // last one. One request goes out, for raid, with the surrounding spaces trimmed.
    for (const char *text : {"r", "ra", "rai", " raid "})
        picker->field()->setText(QString::fromLatin1(text));
    EXPECT_EQ(picker->debounce()->interval(), 250);
    EXPECT_TRUE(picker->debounce()->isActive());
    // Until the timer fires nothing has been asked, so the prompt is still there.
    EXPECT_EQ(picker->shown(), GamePicker::Shown::Prompt);
    ASSERT_TRUE(waitUntil([&] { return picker->shown() == GamePicker::Shown::Results; }));
    ASSERT_EQ(searches(), 1);
    const QUrlQuery query = backend.requestsTo("GET", "/api/v1/games").first().queryItems();
    EXPECT_EQ(query.queryItemValue("q"), u"raid");
    EXPECT_EQ(query.queryItemValue("locale"), u"en");
    EXPECT_EQ(query.queryItemValue("limit"), u"24");
    ASSERT_EQ(picker->results().size(), 2);
    auto *row = picker->findChild<QAbstractButton *>(QStringLiteral("game-8"));
    ASSERT_TRUE(row);
    // One click both keeps the id of the game and closes the dialog as accepted.
    row->click();
    EXPECT_EQ(picker->picked(), u"8");
    EXPECT_EQ(picker->result(), QDialog::Accepted);
}

TEST_F(Picker, ABlankFieldPromptsAndAFailureIsSearchedPast)
{
    picker->field()->setText(QStringLiteral("   "));
    // Whether or not spaces start the timer, it has to be idle before a count of zero searches
    // means anything.
    ASSERT_TRUE(waitUntil([&] { return !picker->debounce()->isActive(); }));
    EXPECT_EQ(picker->shown(), GamePicker::Shown::Prompt);
    EXPECT_EQ(searches(), 0);
    // The first search uses up this refusal, and the next one gets the empty list registered
    // below.
    backend.once("GET", "/api/v1/games", FakeReply::json(503, R"({"error":"unavailable"})"));
    backend.on("GET", "/api/v1/games", FakeReply::json(200, R"({"items":[]})"));
    picker->field()->setText(QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return picker->shown() == GamePicker::Shown::Failed; }));
    picker->field()->setText(QStringLiteral("zzzz"));
    ASSERT_TRUE(waitUntil([&] { return picker->shown() == GamePicker::Shown::Empty; }));
    // One for the refused search and one for the change after it; the blank field added none.
    EXPECT_EQ(searches(), 2);
    // Closing without a pick gives nothing.
    picker->reject();
    EXPECT_FALSE(picker->picked());
    // Closing must also leave no timer running, or a search could still start for a closed dialog.
    EXPECT_FALSE(picker->debounce()->isActive());
}

} // namespace

} // namespace tarvolin
