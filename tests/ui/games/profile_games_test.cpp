// The games pinned on a profile: which slots show and when the block does; the pins editor's one
// search after the typing stops, the pins list for a blank query, the limit of five found locally
// and by the server, one change at a time, and the matched piece of a title.
#include "ui/games/profile_games.h"

#include "api/models/me.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/workspace_fixture.h"
#include "ui/common/empty_state.h"
#include "ui/common/tone_label.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Gives "701", "702" and so on, so ids(3) ends at "703" and ids(0) is empty. The search hits start
// at 801, so a pin is not mistaken for a hit.
QStringList ids(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QString::number(700 + i));
    return list;
}

// `mine` and `pins` are the input, the rest is what must show. The block is hidden only for
// another person without pins, and the add slot needs an own profile with fewer than five.
struct SlotCase
{
    const char *name;
    bool mine;
    int pins;
    bool visible;
    int shown;
    bool add;
};

const SlotCase kSlots[] = {
    {"OwnWithoutPins", true, 0, true, 0, true},
    {"AnothersWithoutPins", false, 0, false, 0, false},
    {"AnothersThree", false, 3, true, 3, false},
    {"OwnFour", true, 4, true, 4, true},
    {"OwnFive", true, 5, true, 5, false},
    {"OnlyFiveOfSeven", true, 7, true, 5, false},
};

// WorkspaceFixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second testing::Test base.
class PinnedGames : public WorkspaceFixture, public testing::WithParamInterface<SlotCase>
{
};

TEST_P(PinnedGames, FillFiveSlots)
{
    const SlotCase &c = GetParam();
    // Answers for whichever game a pin asks about. The prefix is 14 characters long, so mid(14)
    // leaves the id, and the reply carries the id that was asked for.
    backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
        if (request.path.startsWith("/api/v1/games/"))
            return FakeReply::json(200, R"({"id":")" + request.path.mid(14) + R"(","titles":{"en":"Game"}})");
        return std::nullopt;
    });
    QWidget parent;
    auto *games = new ProfileGames(*store, ids(c.pins), c.mine, &parent);
    parent.resize(400, 300);
    parent.show();
    // isVisibleTo leaves the parent's own state out of it, so this reads whether the block hid
    // itself.
    EXPECT_EQ(games->isVisibleTo(&parent), c.visible);
    EXPECT_EQ(games->shown().size(), c.shown);
    EXPECT_EQ(games->hasAddSlot(), c.add);
    // Counts the pin widgets as well, so shown() cannot report five while a different number is
    // drawn.
    EXPECT_EQ(games->findChildren<QWidget *>(QStringLiteral("profile-game-pin")).size(), c.shown);
    EXPECT_EQ(games->findChild<QWidget *>(QStringLiteral("profile-games-edit")) != nullptr, c.mine);
    // Every pin asks the catalog once before the test ends.
    ASSERT_TRUE(waitUntil([&] { return backend.requests().size() >= qsizetype(c.shown); }));
    // The condition is never true, so this just runs for 50 ms: the requests have been counted by
    // now, but their replies may still be on the way to the pins.
    waitUntil([] { return false; }, 50);
}

INSTANTIATE_TEST_SUITE_P(ProfileGames, PinnedGames, testing::ValuesIn(kSlots), CaseName());

// The result is the start and length of the match: "RAID" is found in "Night Raid" at 6, 4 long.
// An empty query gives nullopt, not a match of length 0 at the start.
TEST(PinsMarking, FindsTheQueryIgnoringCase)
{
    using profile_games::marked;
    EXPECT_EQ(marked("Night Raid", ""), std::nullopt);
    EXPECT_EQ(marked("Night Raid", "zz"), std::nullopt);
    EXPECT_EQ(marked("Night Raid", "RAID"), (std::pair<qsizetype, qsizetype>{6, 4}));
    // Positions count characters, not UTF-8 bytes: three Cyrillic letters are 3 long, though they
    // take six bytes. Case is ignored outside ASCII too.
    EXPECT_EQ(marked("Ночной рейд", "НОЧ"), (std::pair<qsizetype, qsizetype>{0, 3}));
}

// Two hits, so a finished search shows two add buttons; the tests below use their ids in the PUT
// paths.
const QByteArray kHits = R"({"items":[{"id":"801","name":"Night Raid"},{"id":"802","name":"Raid Party"}]})";

class PinsEditorView : public WorkspaceFixture
{
protected:
    // The search has the bare path, while a single game has its id after the slash, so the two
    // need separate replies.
    PinsEditorView()
    {
        backend.on("GET", "/api/v1/games", FakeReply::json(200, kHits));
        backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.path.startsWith("/api/v1/games/"))
                return FakeReply::json(200, R"({"id":")" + request.path.mid(14) + R"(","titles":{"en":"Pinned"}})");
            return std::nullopt;
        });
    }

    // Edits a copy of the account and hands it back whole, so the other fields stay as they were.
    // No request is made, and the tests call it before open() so that the editor starts with these
    // pins.
    void pinned(int count)
    {
        Me me = store->account().me();
        me.games = ids(count);
        store->account().take(me);
    }

    std::unique_ptr<PinsEditor> open()
    {
        auto editor = std::make_unique<PinsEditor>(*store);
        editor->resize(480, 560);
        editor->show();
        return editor;
    }

    // Only search results carry these buttons here, so the tests read an empty list as the pins
    // list being back.
    QList<QPushButton *> addButtons(const PinsEditor &editor) const
    {
        return editor.findChildren<QPushButton *>(QStringLiteral("pins-add"));
    }

    // Types `text` a key at a time and waits for the answer to the search it starts.
    void type(PinsEditor &editor, const QString &text)
    {
        // The count from before the typing tells this search from an earlier one. Waiting for the
        // request alone is too early, as the rows appear only after its answer.
        const qsizetype before = backend.requestsTo("GET", "/api/v1/games").size();
        for (qsizetype i = 1; i <= text.size(); ++i)
            editor.field()->setText(text.first(i));
        ASSERT_TRUE(waitUntil([&] {
            return backend.requestsTo("GET", "/api/v1/games").size() > before && !addButtons(editor).isEmpty();
        }));
    }
};

TEST_F(PinsEditorView, SearchesOnceTheTypingStops)
{
    const auto editor = open();
    type(*editor, "raid");
    const QList<FakeRequest> asked = backend.requestsTo("GET", "/api/v1/games");
    // The field changed four times, from "r" to "raid", but only the last text was sent.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].queryItems().queryItemValue("q"), u"raid");
    EXPECT_EQ(asked[0].queryItems().queryItemValue("limit"), u"24");
    EXPECT_EQ(addButtons(*editor).size(), 2);
    // Spaces alone are no search: the pins list, here its empty state, comes back.
    editor->field()->setText("   ");
    ASSERT_TRUE(waitUntil([&] { return editor->findChild<EmptyState *>() != nullptr; }));
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/games").size(), 1);
}

TEST_F(PinsEditorView, WithFivePinsASearchSaysTheProfileIsFull)
{
    // Five pins are in the account from the start, so the editor can tell that the profile is full
    // without asking the server.
    pinned(5);
    const auto editor = open();
    EXPECT_EQ(editor->status(), L10n::of().pinsOfFive("5"));
    type(*editor, "raid");
    EXPECT_EQ(editor->status(), L10n::of().profileGamesFull());
    for (QPushButton *add : addButtons(*editor))
        EXPECT_FALSE(add->isEnabled());
    // The full notice belongs to the search; back in the pins list the status is the count again.
    editor->field()->clear();
    ASSERT_TRUE(waitUntil([&] { return addButtons(*editor).isEmpty(); }));
    EXPECT_EQ(editor->status(), L10n::of().pinsOfFive("5"));
    EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/me/profile-games/801").isEmpty());
}

TEST_F(PinsEditorView, TheServersFullHoldsUntilAChangeGoesThrough)
{
    // With four pins the editor still sees a free slot and lets the add through, so the refusal
    // has to come from the server.
    pinned(4);
    // The 100 ms delay keeps the change under way long enough for the clicks below to land in the
    // middle of it.
    backend.on("PUT", "/api/v1/me/profile-games/801",
               FakeReply::json(409, R"({"error":"profile_games_full"})").bodyDelayed(std::chrono::milliseconds(100)));
    backend.on("DELETE", "/api/v1/me/profile-games/701", FakeReply::raw(204));
    // The account as read again after the removal: the four pins 701 to 704 without 701.
    backend.on("GET", "/api/v1/me", FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me","games":["702","703","704"]})"));
    const auto editor = open();
    type(*editor, "raid");
    addButtons(*editor)[0]->click();
    // busy() holds the id of the game being changed, and is empty when nothing is under way.
    EXPECT_EQ(editor->busy(), u"801");
    // One change at a time: the other row's add does nothing meanwhile.
    for (QPushButton *add : addButtons(*editor))
        add->click();
    ASSERT_TRUE(waitUntil([&] { return !editor->busy(); }));
    EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/me/profile-games/801").size(), 1);
    EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/me/profile-games/802").isEmpty());
    // Full on the server's word alone: the account here still has four pins.
    EXPECT_TRUE(editor->isFull());
    EXPECT_EQ(editor->status(), L10n::of().profileGamesFull());
    // Removing a pin from the pins list clears it.
    editor->field()->clear();
    ASSERT_TRUE(waitUntil([&] { return !editor->findChildren<QWidget *>(QStringLiteral("pins-remove")).isEmpty(); }));
    // The first row is 701, the one pin with a DELETE reply set up above.
    QTest::mouseClick(editor->findChildren<QWidget *>(QStringLiteral("pins-remove"))[0], Qt::LeftButton);
    // Waits for both the new account and the end of the change, so the checks below do not run
    // between the two.
    ASSERT_TRUE(waitUntil([&] { return store->account().me().games.size() == 3 && !editor->busy(); }));
    EXPECT_FALSE(editor->isFull());
    EXPECT_EQ(editor->status(), L10n::of().pinsOfFive("3"));
}

}  // namespace

} // namespace tarvolin
