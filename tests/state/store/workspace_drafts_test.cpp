/*
 * Edits drafts through the store's keepDraft and checks both the drafts the store holds and those
 * that Preferences has stored. Edits gather for 50 ms and then go out as one write, which a
 * counting secure store tallies; dispose() writes at once. restart() builds new preferences and a
 * new store over the same secure store, so a draft can be followed through writing and reading
 * back. The table at the end checks the JSON form by itself, with no store involved.
 */
#include "state/workspace_fixture.h"

#include "state/store/draft.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "support/named_cases.h"

namespace tarvolin {

namespace {

// Counts what reaches secure storage, so that a test can tell how often the drafts were stored.
class CountingStore : public MemorySecureStore
{
public:
    // Not a coroutine itself: the count rises when the call is made, whether or not the returned
    // task has finished.
    QCoro::Task<> write(QString key, QString value) override
    {
        ++operations;
        return MemorySecureStore::write(std::move(key), std::move(value));
    }
    QCoro::Task<> remove(QString key) override
    {
        ++operations;
        return MemorySecureStore::remove(std::move(key));
    }

    int operations = 0;
};

// A store over preferences of its own with a short pause before drafts are stored; restart()
// reads those preferences back from storage into a new store, as the next run would.
class WorkspaceDrafts : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        restart();
        ready();
    }

    // The store goes before the preferences it writes to.
    ~WorkspaceDrafts() override { store.reset(); }

    void restart()
    {
        // Assigning drafting destroys the old Preferences, so the store that writes to them has to
        // be gone by then.
        store.reset();
        drafting = std::make_unique<Preferences>(secure, folder.path());
        // Has to finish before the store is made: tests look at held() straight after restart(),
        // without a READY in between.
        runTask(drafting->load());
        store = std::make_unique<Workspace>(api, gateway, Me{.id = "1", .displayName = "Me"},
                                            *drafting, WorkspaceTiming{.drafts = 50ms});
        // The store is also the context of the connection, so the connection ends with it and each
        // restart has to make a new one.
        QObject::connect(store.get(), &Workspace::changed, store.get(), [this] { ++changes; });
    }

    // The channels of the stored drafts, in stored order.
    QStringList stored() const
    {
        QStringList channels;
        for (const auto &[channel, draft] : drafting->drafts("1"))
            channels << channel;
        return channels;
    }

    // The channels of the drafts in the store, oldest change first, which is the reverse of
    // stored().
    QStringList held() const
    {
        QStringList channels;
        for (const auto &[channel, draft] : store->messages().drafts())
            channels << channel;
        return channels;
    }

    bool waitForStores(int count)
    {
        // True from `count` operations upwards, so a test that wants an exact number has to
        // compare it afterwards.
        return waitUntil([&] { return secure->operations >= count; });
    }

    std::shared_ptr<CountingStore> secure = std::make_shared<CountingStore>();
    std::unique_ptr<Preferences> drafting;
};

TEST_F(WorkspaceDrafts, RapidEditsStoreOnceAfterThePause)
{
    store->messages().keepDraft("101", Draft{.text = "h", .selectionStart = 1, .selectionEnd = 1});
    store->messages().keepDraft("101", Draft{.text = "hi", .selectionStart = 2, .selectionEnd = 2});
    // No event loop has run since the edits, so the pause cannot have ended yet.
    EXPECT_EQ(secure->operations, 0);
    ASSERT_TRUE(waitForStores(1));
    // Only the second edit is in the value; "h" was replaced before anything was written.
    EXPECT_EQ(secure->values().value("tarvolin.of.1"), R"({"drafts":{"101":{"t":"hi","s":2,"e":2}}})");

    // One character typed and deleted again: added, removed, one store without the channel.
    store->messages().keepDraft("102", Draft{.text = "x"});
    store->messages().keepDraft("102", Draft{});
    ASSERT_TRUE(waitForStores(2));
    // The wait above ends at the second write; settling gives a third one the chance to show up.
    settle();
    EXPECT_EQ(secure->operations, 2);
    EXPECT_EQ(stored(), QStringList{"101"});
}

TEST_F(WorkspaceDrafts, EmptyDraftOfAChannelWithoutOneChangesNothing)
{
    store->messages().keepDraft("102", Draft{.text = "  \n"});
    // The condition never holds, so this waits out 150 ms, three times the pause before drafts are
    // stored.
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(secure->operations, 0);
    EXPECT_TRUE(store->messages().drafts().isEmpty());
}

TEST_F(WorkspaceDrafts, FiftyNewestAreStoredAndComeBackInTheirOrder)
{
    // This makes 51 drafts, c0 to c50, one more than is stored: c0, the oldest, is left out, and
    // c50 to c1 remain.
    for (int i = 0; i <= 50; ++i)
        store->messages().keepDraft(QString("c%1").arg(i), Draft{.text = QString("draft %1").arg(i)});
    ASSERT_TRUE(waitForStores(1));
    QStringList newestFirst;
    for (int i = 50; i >= 1; --i)
        newestFirst << QString("c%1").arg(i);
    EXPECT_EQ(stored(), newestFirst);

    restart();
    QStringList oldestFirst = newestFirst;
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    EXPECT_EQ(held(), oldestFirst);
    EXPECT_EQ(store->messages().drafts().find("c7")->text, "draft 7");

    // The oldest changed becomes the newest.
    const int before = secure->operations;
    // c1 is among the fifty already, so changing it only moves it to the front and the number
    // stays at 50.
    store->messages().keepDraft("c1", Draft{.text = "again"});
    ASSERT_TRUE(waitForStores(before + 1));
    EXPECT_EQ(stored().value(0), "c1");
    EXPECT_EQ(stored().size(), 50);
}

TEST_F(WorkspaceDrafts, DisposalStoresAPendingChangeAtOnce)
{
    store->messages().keepDraft("101", Draft{.text = "bye"});
    store->dispose();
    // Checked without a wait: dispose() does not leave the change to the pause.
    EXPECT_EQ(stored(), QStringList{"101"});
    EXPECT_EQ(drafting->drafts("1").value(0).second["t"].text(), "bye");

    // A composer closing after the store still keeps its last change.
    store->messages().keepDraft("102", Draft{.text = "late"});
    // After disposal there is no pause either; the change is in the preferences when keepDraft
    // returns.
    EXPECT_EQ(stored(), (QStringList{"102", "101"}));
}

TEST_F(WorkspaceDrafts, MarksShowForHeldPlacesOtherThanTheOpenOne)
{
    store->messages().keepDraft("101", Draft{.text = "open"});
    store->messages().keepDraft("102", Draft{.replyTo = "420"});   // a reply alone is kept
    store->messages().keepDraft("999", Draft{.text = "gone"});
    EXPECT_EQ(store->place().channelId(), "101");
    // Three reasons for no mark: 101 is open, 999 is no channel of the store, and 201 has no
    // draft. The drafts of 101 and 999 are still held, as the last check shows.
    EXPECT_FALSE(store->messages().hasDraft("101"));
    EXPECT_TRUE(store->messages().hasDraft("102"));
    EXPECT_FALSE(store->messages().hasDraft("999"));
    EXPECT_FALSE(store->messages().hasDraft("201"));
    EXPECT_EQ(held(), (QStringList{"101", "102", "999"}));
}

TEST_F(WorkspaceDrafts, UnreadableStoredDraftsAreLeftOut)
{
    // In 102 the text is a number and in 103 the selection start is a string; one bad field drops
    // the whole draft, even with a good text. 104 reads well but is blank.
    drafting->setDrafts("1", {{"101", R"({"t":"kept"})"},
                              {"102", R"({"t":5})"},
                              {"103", R"({"t":"x","s":"two"})"},
                              {"104", R"({"t":"  "})"}});
    restart();
    EXPECT_EQ(held(), QStringList{"101"});
    const Draft &draft = *store->messages().drafts().find("101");
    // With "s" and "e" absent the selection reads as -1, and toJson() leaves both out again.
    EXPECT_EQ(draft.selectionStart, -1);
    EXPECT_EQ(draft.selectionEnd, -1);
    EXPECT_FALSE(draft.replyTo);
    EXPECT_EQ(draft.toJson(), R"({"t":"kept"})");
}

// The stored form of a draft and when it counts as empty.
struct DraftCase
{
    const char *name;
    Draft draft;
    QByteArray json;
    bool empty;
};

// Blank text counts as empty even with a selection, while a reply alone is enough to make a draft.
// A selection start of 0 is a real position and is written; only an unset one is left out.
const DraftCase kDrafts[] = {
    {"cursor", {.text = "hi", .selectionStart = 2, .selectionEnd = 2}, R"({"t":"hi","s":2,"e":2})", false},
    {"selection_at_start", {.text = "hi", .selectionStart = 0, .selectionEnd = 2}, R"({"t":"hi","s":0,"e":2})", false},
    {"no_selection", {.text = "hi"}, R"({"t":"hi"})", false},
    {"reply_only", {.replyTo = "420"}, R"({"t":"","r":"420"})", false},
    {"blanks", {.text = " \t\n", .selectionStart = 3, .selectionEnd = 3}, R"({"t":" \t\n","s":3,"e":3})", true},
    {"nothing", {}, R"({"t":""})", true},
    {"everything", {.text = "a\"b", .selectionStart = 1, .selectionEnd = 2, .replyTo = "7"},
     R"({"t":"a\"b","s":1,"e":2,"r":"7"})", false},
};

class DraftForms : public testing::TestWithParam<DraftCase>
{
};

TEST_P(DraftForms, WriteAndReadBack)
{
    const DraftCase &c = GetParam();
    EXPECT_EQ(c.draft.toJson(), c.json);
    EXPECT_EQ(c.draft.empty(), c.empty);
    // fromJson() accepts the blank drafts too, so leaving those out when stored drafts are read is
    // up to its caller.
    const Draft back = Draft::fromJson(JsonValue::parse(c.json));
    EXPECT_EQ(back.toJson(), c.json);
}

INSTANTIATE_TEST_SUITE_P(Workspace, DraftForms, testing::ValuesIn(kDrafts),
                         CaseName());

} // namespace

} // namespace tarvolin
