// The profile editor over a real store: the values it starts from, the dirty rule, what each save
// sends and what a failed step leaves, the member-load reset of a clean editor, the layouts by
// window width and the bio counter by grapheme clusters.
#include "state/workspace_fixture.h"

#include "state/store/account.h"
#include "state/store/servers.h"
#include "ui/profiles/bio_field.h"
#include "ui/profiles/editor_layout.h"
#include "ui/profiles/editor_preview.h"
#include "ui/profiles/editor_side.h"
#include "ui/profiles/profile_edits.h"
#include "ui/profiles/profile_editor.h"
#include "ui/settings/save_bar.h"

#include "support/async.h"
#include "support/named_cases.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

// My account with a bio, the lounge cover and the crown frame; server 10 lists me with a nick.
QByteArray editorReady()
{
    // Replaces a status that closes its object, which adds the look to the account. The avatar
    // address matters through its presence: it makes hasAvatar() true from the start.
    QByteArray ready = readyJson();
    ready.replace(R"("status":"online"})",
                  R"("status":"online","bio":"Hi","cover":"lounge","frame":"crown","avatar_url":"http://a/me.png"})");
    return ready;
}

// What the backend answers to a successful save, whatever was sent. The name stays "Me" even after
// a save of "Neo", so tests compare the editor with the store and check the sent values on the
// request body.
const QByteArray kMeAnswer =
    R"({"id":"1","username":"me","display_name":"Me","status":"online","bio":"Hi","cover":"lounge","frame":"crown"})";

class ProfileEditorTest : public WorkspaceFixture
{
protected:
    ProfileEditorTest()
    {
        // The account must be in the store before a test creates its ProfileEdits, which reads its
        // starting values from there.
        ready(editorReady());
        backend.on("GET", "/api/v1/guilds/10/members",
                   FakeReply::json(200, R"([{"account_id":"1","username":"me","display_name":"Me","role_ids":[],)"
                                        R"("nick":"Captain","bio":"On duty"}])"));
        backend.on("PATCH", "/api/v1/me", FakeReply::json(200, kMeAnswer));
        backend.on("PUT", "/api/v1/me/avatar", FakeReply::json(200, kMeAnswer));
        backend.on("DELETE", "/api/v1/me/avatar", FakeReply::json(200, kMeAnswer));
        backend.on("PUT", "/api/v1/guilds/10/profile", FakeReply::raw(204));
    }

    // Returns the bodies as a list, so one comparison checks both the content and the number of
    // requests.
    QList<QByteArray> bodiesTo(const QByteArray &method, const QByteArray &path) const
    {
        QList<QByteArray> bodies;
        for (const FakeRequest &request : backend.requestsTo(method, path))
            bodies << request.body;
        return bodies;
    }
};

TEST_F(ProfileEditorTest, StartsFromTheStoredMainProfile)
{
    ProfileEdits edits(*store, std::nullopt);
    EXPECT_EQ(edits.name(), "Me");
    EXPECT_EQ(edits.bio(), "Hi");
    EXPECT_EQ(edits.cover(), "lounge");
    EXPECT_EQ(edits.frame(), "crown");
    EXPECT_TRUE(edits.hasAvatar());
    EXPECT_FALSE(edits.isDirty());
}

TEST_F(ProfileEditorTest, AServerTheStoreDoesNotHoldOpensTheMainProfile)
{
    // With no such server the editor falls back to the main profile, so guild() is empty and the
    // name is the account's own.
    ProfileEdits edits(*store, QStringLiteral("77"));
    EXPECT_FALSE(edits.guild());
    EXPECT_EQ(edits.name(), "Me");
}

// Each row edits a fresh main profile, then saves; `sent` is the body of PATCH /me.
struct EditCase
{
    const char *name;
    // Called once on a fresh editor; what it leaves behind decides both the dirty flag and the
    // body.
    std::function<void(ProfileEdits &)> edit;
    bool dirty;
    const char *sent;
};

// Dirty and sent can differ: an emptied name makes the editor dirty, yet it is left out of the
// body. Names are compared after trimming, so " Me " is clean. Picking the current cover again
// clears it, while picking the current frame again keeps it, and a cleared cover or frame is sent
// as an empty string.
const EditCase kEdits[] = {
    {"untouched_still_patches_an_empty_object", [](ProfileEdits &) {}, false, "{}"},
    {"emptied_name_is_never_sent", [](ProfileEdits &e) { e.setName(QStringLiteral("  ")); }, true, "{}"},
    {"trimmed_name", [](ProfileEdits &e) { e.setName(QStringLiteral(" Neo ")); }, true, R"({"display_name":"Neo"})"},
    {"same_name_with_spaces_is_clean", [](ProfileEdits &e) { e.setName(QStringLiteral(" Me ")); }, false, "{}"},
    {"emptied_bio_is_sent_empty", [](ProfileEdits &e) { e.setBio(QString()); }, true, R"({"bio":""})"},
    {"selected_scene_again_clears_the_cover", [](ProfileEdits &e) { e.pickCover(QStringLiteral("lounge")); }, true,
     R"({"cover":""})"},
    {"scene_twice_is_back_where_it_was",
     [](ProfileEdits &e) {
         // From the stored "lounge": the first pick gives "tea", the second clears it, the third
         // sets "lounge" again. That equals the stored value, so the editor is clean and nothing
         // is sent for it.
         e.pickCover(QStringLiteral("tea"));
         e.pickCover(QStringLiteral("tea"));
         e.pickCover(QStringLiteral("lounge"));
     },
     false, "{}"},
    {"colour", [](ProfileEdits &e) { e.pickCover(QStringLiteral("#2A2E36")); }, true, R"({"cover":"#2A2E36"})"},
    {"same_frame_again_keeps_it", [](ProfileEdits &e) { e.pickFrame(QStringLiteral("crown")); }, false, "{}"},
    {"none_clears_the_frame", [](ProfileEdits &e) { e.pickFrame(std::nullopt); }, true, R"({"frame":""})"},
    {"everything",
     [](ProfileEdits &e) {
         e.setName(QStringLiteral("Neo"));
         e.setBio(QStringLiteral(" Hello "));
         e.pickCover(QStringLiteral("#1f4b45"));
         e.pickFrame(QStringLiteral("orbit"));
     },
     true, R"({"display_name":"Neo","bio":"Hello","cover":"#1f4b45","frame":"orbit"})"},
};

class MainProfileEdits : public ProfileEditorTest, public testing::WithParamInterface<EditCase> {};

TEST_P(MainProfileEdits, MarkDirtyAndSendOnlyWhatChanged)
{
    ProfileEdits edits(*store, std::nullopt);
    GetParam().edit(edits);
    EXPECT_EQ(edits.isDirty(), GetParam().dirty);
    // save() is called for clean editors as well and still sends its PATCH, which is why those
    // rows expect an empty object and not an empty list.
    runTask(edits.save());
    EXPECT_FALSE(edits.error()) << edits.error().value_or(QString()).toStdString();
    EXPECT_EQ(bodiesTo("PATCH", "/api/v1/me"), QList<QByteArray>{GetParam().sent});
    // After the save the fields show what the store holds.
    EXPECT_EQ(edits.name(), store->account().me().displayName);
    // The save starts a new comparison from the stored account, so an edit that the answer did not
    // take over no longer counts as pending.
    EXPECT_FALSE(edits.isDirty());
}

INSTANTIATE_TEST_SUITE_P(Profiles, MainProfileEdits, testing::ValuesIn(kEdits), CaseName());

TEST_F(ProfileEditorTest, ColourAgainInOtherLettersClearsIt)
{
    // The answer puts the lower case colour into the store, which is the state the second editor
    // starts from.
    backend.on("PATCH", "/api/v1/me", FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me","status":"online","cover":"#2a2e36"})"));
    {
        ProfileEdits edits(*store, std::nullopt);
        edits.pickCover(QStringLiteral("#2a2e36"));
        runTask(edits.save());
    }
    ProfileEdits edits(*store, std::nullopt);
    // The same colour in upper case. It has to count as the current one, so the pick clears the
    // cover instead of setting it anew.
    edits.pickCover(QStringLiteral("#2A2E36"));
    EXPECT_FALSE(edits.cover());
    EXPECT_TRUE(edits.isDirty());
}

TEST_F(ProfileEditorTest, ServerProfileAlwaysSendsNickAndBio)
{
    // Loads the member list that holds my nick and server bio, the two values a server profile
    // starts from.
    runTask(store->servers().loadMembers(QStringLiteral("10"), true));
    ProfileEdits edits(*store, QStringLiteral("10"));
    ASSERT_TRUE(waitUntil([&] { return edits.name() == "Captain"; }));
    EXPECT_EQ(edits.bio(), "On duty");
    EXPECT_EQ(edits.cover(), "lounge");   // shared with the main profile
    edits.setBio(QString());
    runTask(edits.save());
    // The nick goes out although it was not touched, unlike in the main profile, where unchanged
    // fields are left out.
    EXPECT_EQ(bodiesTo("PUT", "/api/v1/guilds/10/profile"), QList<QByteArray>{R"({"nick":"Captain","bio":""})"});
    // The cover and the frame belong to the main profile and were not changed, so no second
    // request follows.
    EXPECT_TRUE(bodiesTo("PATCH", "/api/v1/me").isEmpty());
}

// What happens to an open server editor when the member list comes in late.
struct ArrivalCase
{
    const char *name;
    const char *typed;      // typed before the list arrives; nullptr for nothing
    const char *expected;   // the name field once it has
};

const ArrivalCase kArrivals[] = {
    {"clean_editor_takes_the_nick", nullptr, "Late"},
    {"edited_name_stays", "Mine", "Mine"},
    {"emptied_hint_only_stays_clean", "", "Late"},
};

class MemberArrival : public ProfileEditorTest, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(MemberArrival, ResetsOnlyAnEditorLeftAsItOpened)
{
    // The delay leaves time to type before the list arrives.
    backend.on("GET", "/api/v1/guilds/20/members",
               FakeReply::json(200, R"([{"account_id":"1","username":"me","display_name":"Me","role_ids":[],"nick":"Late"}])")
                   .delayed(std::chrono::milliseconds(300)));
    // The test does not load the members itself; opening the editor for this server is what asks
    // for them.
    ProfileEdits edits(*store, QStringLiteral("20"));
    EXPECT_EQ(edits.name(), "");
    // A null means setName is not called at all, while an empty string calls it with the value
    // already there. Both leave the editor clean, so both take the late nick.
    if (GetParam().typed)
        edits.setName(QString::fromUtf8(GetParam().typed));
    ASSERT_TRUE(waitUntil([&] { return store->servers().membersOf(QStringLiteral("20")) != nullptr; }));
    // The list is in the store now; a short run of the event loop lets the editor react to it.
    QTest::qWait(20);
    EXPECT_EQ(edits.name(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Profiles, MemberArrival, testing::ValuesIn(kArrivals), CaseName());

// A save stores the avatar first and the other fields second. Here the first step succeeds and the
// second fails, so the retry has to repeat the second alone.
TEST_F(ProfileEditorTest, AStoredAvatarIsNotUploadedAgainAfterTheLookFails)
{
    // Fails one PATCH; the fixture's normal reply answers the next one.
    backend.once("PATCH", "/api/v1/me", FakeReply::json(500, R"({"error":"oops"})"));
    ProfileEdits edits(*store, std::nullopt);
    edits.setAvatar(std::nullopt);   // remove
    EXPECT_FALSE(edits.hasAvatar());
    edits.setName(QStringLiteral("Neo"));
    runTask(edits.save());
    ASSERT_TRUE(edits.error());
    EXPECT_FALSE(edits.avatarChange());   // stored, no longer pending
    EXPECT_EQ(edits.name(), "Neo");       // the edit stays
    EXPECT_TRUE(edits.isDirty());
    runTask(edits.save());
    EXPECT_FALSE(edits.error());
    // One removal for two saves, against two PATCH requests.
    EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/me/avatar").size(), 1);
    EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/me").size(), 2);
}

// The same order with the first step failing: the save ends there, so the bio is not sent while
// the avatar change stays pending.
TEST_F(ProfileEditorTest, AFailedAvatarStopsTheSaveAndKeepsEveryEdit)
{
    backend.on("DELETE", "/api/v1/me/avatar", FakeReply::json(403, R"({"error":"missing_access"})"));
    ProfileEdits edits(*store, std::nullopt);
    edits.setAvatar(std::nullopt);
    edits.setBio(QStringLiteral("new"));
    runTask(edits.save());
    ASSERT_TRUE(edits.error());
    // A removal is a pending change too, so this is set even though no picture was chosen.
    EXPECT_TRUE(edits.avatarChange());
    EXPECT_EQ(edits.bio(), "new");
    EXPECT_TRUE(backend.requestsTo("PATCH", "/api/v1/me").isEmpty());
}

TEST_F(ProfileEditorTest, EnterInTheNameFieldSavesOnlyADirtyEditor)
{
    QWidget window;
    window.resize(1200, 800);
    ProfileEditor editor(*store, std::nullopt, &window);
    QLineEdit *name = editor.side()->nameField();
    QTest::keyClick(name, Qt::Key_Return);
    // Gives a wrongly started request time to reach the backend, since its absence is what the
    // next line checks.
    QTest::qWait(50);
    EXPECT_TRUE(backend.requestsTo("PATCH", "/api/v1/me").isEmpty());
    EXPECT_TRUE(editor.saveBar()->isHidden());
    name->setFocus();
    // The letter lands behind the stored name, giving "Mex". The save bar and the preview are
    // checked right after, so both must follow the field at once.
    QTest::keyClicks(name, "x");
    EXPECT_FALSE(editor.saveBar()->isHidden());
    EXPECT_EQ(editor.preview()->shownName(), "Mex");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("PATCH", "/api/v1/me").size() == 1; }));
    EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/me")[0].body, R"({"display_name":"Mex"})");
}

// An emptied name is never sent, so the preview shows the stored one, which is what would remain
// after a save. The editor still counts as dirty.
TEST_F(ProfileEditorTest, PreviewShowsTheStoredNameWhileTheFieldIsEmpty)
{
    ProfileEditor editor(*store, std::nullopt);
    editor.edits().setName(QString());
    EXPECT_EQ(editor.preview()->shownName(), "Me");
    EXPECT_TRUE(editor.edits().isDirty());
    // "Remove" turns the second avatar button off until a picture is picked.
    EXPECT_FALSE(editor.side()->removeButton()->isHidden());
    editor.edits().setAvatar(std::nullopt);
    EXPECT_TRUE(editor.side()->removeButton()->isHidden());
}

struct ColumnsCase
{
    const char *name;
    int width;
    editor_layout::Columns columns;
};

// Each limit is tested from both sides: three columns from 1100, two from 720 to 1099, one below
// 720.
const ColumnsCase kColumns[] = {
    {"wide", 1100, editor_layout::Columns::Three},
    {"just_below_three", 1099, editor_layout::Columns::Two},
    {"two_from", 720, editor_layout::Columns::Two},
    {"one_below", 719, editor_layout::Columns::One},
};

class EditorColumns : public testing::TestWithParam<ColumnsCase> {};

TEST_P(EditorColumns, FollowTheWindowWidth)
{
    EXPECT_EQ(editor_layout::columnsFor(GetParam().width), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(Profiles, EditorColumns, testing::ValuesIn(kColumns), CaseName());

// The preview has the same width at 1100 and at 1498, and the step from 380 to 420 falls between
// 1498 and 1499.
TEST(EditorPreviewWidth, IsWiderOnlyPastAboutFifteenHundred)
{
    EXPECT_EQ(editor_layout::previewWidth(1100), 380);
    EXPECT_EQ(editor_layout::previewWidth(1498), 380);
    EXPECT_EQ(editor_layout::previewWidth(1499), 420);
}

// The counter is 190 minus the number of clusters. It appears from 160 clusters on, with 30 left,
// and warns once 10 or fewer are left.
struct CounterCase
{
    const char *name;
    QString bio;
    int remaining;   // -1: hidden
    bool warns;
};

// Defined before kCounters on purpose: objects in one source file are initialised in order, and
// the table below uses both strings.
const QString kFamily = QString::fromUtf8("👨‍👩‍👧");   // one cluster of five code points
const QString kAccented = QStringLiteral("e\u0301");          // one cluster: e and a combining accent

// The family emoji takes eight UTF-16 units, so 170 of them are 1360 units long but leave 190 -
// 170 = 20. In the same way 180 accented letters are 360 units and leave 10, which already warns.
const CounterCase kCounters[] = {
    {"empty", QString(), -1, false},
    {"159_hidden", QString(159, u'a'), -1, false},
    {"160_muted", QString(160, u'a'), 30, false},
    {"180_warns", QString(180, u'a'), 10, true},
    {"181_warns", QString(181, u'a'), 9, true},
    {"170_families_count_as_170", kFamily.repeated(170), 20, false},
    {"accents_count_with_their_letter", kAccented.repeated(180), 10, true},
    {"full", QString(190, u'a'), 0, true},
};

class BioCounter : public testing::TestWithParam<CounterCase> {};

TEST_P(BioCounter, CountsGraphemeClusters)
{
    const std::optional<editor_layout::BioCounter> counter = editor_layout::bioCounter(GetParam().bio);
    // No counter at all stands for hidden, so there is no tone to check in these rows.
    if (GetParam().remaining < 0) {
        EXPECT_FALSE(counter);
        return;
    }
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->remaining, GetParam().remaining);
    EXPECT_EQ(counter->tone == editor_layout::CounterTone::Warning, GetParam().warns);
}

INSTANTIATE_TEST_SUITE_P(Profiles, BioCounter, testing::ValuesIn(kCounters), CaseName());

TEST(BioField, RefusesAClusterPastTheLimitAndNeverCutsOne)
{
    QString reported;
    BioField field(QStringLiteral("hint"), [&](const QString &text) { reported = text; });
    field.editor()->setFocus();
    // 189 clusters go in at once and the typed letter makes 190, which fills the field exactly and
    // brings the counter to "0".
    field.editor()->insertPlainText(kFamily.repeated(189));
    QTest::keyClicks(field.editor(), "a");
    EXPECT_EQ(field.text(), kFamily.repeated(189) + u'a');
    EXPECT_EQ(field.counterText(), "0");
    // One more family is refused as a whole. Cutting by length could let part of it in and leave a
    // different emoji at the end.
    field.editor()->insertPlainText(kFamily);
    EXPECT_EQ(field.text(), kFamily.repeated(189) + u'a');
    // The callback's last report matches the field, so the refused insert has not leaked out to
    // the listener.
    EXPECT_EQ(reported, field.text());
}

}  // namespace

} // namespace tarvolin
