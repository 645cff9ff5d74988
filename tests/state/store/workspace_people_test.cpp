/*
 * Runs the store's people, conversation and profile calls against a scripted backend and checks
 * the requests they send, the state they leave and the outcome they report. The base fixture
 * scripts the conversation list that group changes reload. Checks that repeat for many calls run
 * from tables whose rows hold a call, its expected requests and the answer to give. A test scripts
 * its answers first, then calls mark(), runs the task and compares sent(), so that traffic from
 * the set-up stays out of the comparison. Account changes are made visible by answering with an
 * account named "Changed" where the held one is "Me".
 */
#include "state/workspace_calls_fixture.h"

#include "api/api_error.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/profile_writes.h"
#include "state/store/servers.h"
#include "support/named_cases.h"

namespace tarvolin {

namespace {

// Spelled the way sent() reports a request without a body, so the tables can append it as the
// reload expected after a write.
const QString kConversations = "GET /api/v1/private-channels";
const QString kMembers20 = "GET /api/v1/guilds/20/members";

// Cuts the closing brace off the member object and writes one more field before closing it again,
// so memberJson has to end in exactly one brace with nothing after it. The id and name go in
// unescaped.
QByteArray relationshipJson(const QByteArray &id, const QByteArray &name, const QByteArray &kind)
{
    return memberJson(id, name).chopped(1) + R"(,"kind":")" + kind + R"("})";
}

// Common ground for the tests here. The parameterised suites derive from it instead of adding a
// parameter to it, so that plain TEST_F tests can go on using it.
class WorkspacePeople : public WorkspaceCalls
{
protected:
    void SetUp() override
    {
        WorkspaceCalls::SetUp();
        // This answer lists 300 alone, while the tests below start with 300 and 301 held. A list
        // that still shows 301 was therefore not taken from here.
        backend.on("GET", "/api/v1/private-channels",
                   FakeReply::json(200, "["
                                            + conversationJson("300", "900",
                                                               kMe + "," + memberJson("2", "Two"))
                                            + "]"));
    }

    // Keeps the store's own order, which the tests compare exactly: a new group has to come first,
    // not merely be present.
    QStringList conversationIds() const
    {
        QStringList ids;
        for (const Conversation &c : store->conversations().list())
            ids << c.channel.id;
        return ids;
    }
};

// ---- who a person is ----

// Server 10 is current with members Me (another avatar) and Three; conversations hold Two and
// Three, a relationship Seven, and server 20's list Eight and Two.
class WorkspacePerson : public WorkspacePeople,
                        public testing::WithParamInterface<std::pair<QString, QString>>
{
protected:
    void SetUp() override
    {
        WorkspacePeople::SetUp();
        // The same account id with another name and a picture. If person("1") took its answer from
        // a member list, both the name and the avatar would give it away.
        const QByteArray myOtherFace =
            memberJson("1", "Me in 10").chopped(1) + R"(,"avatar_url":"https://a.example/x"})";
        backend.on("GET", "/api/v1/guilds/10/members",
                   FakeReply::json(200, "[" + myOtherFace + "," + memberJson("3", "Three in 10")
                                            + "]"));
        backend.on("GET", "/api/v1/guilds/20/members",
                   FakeReply::json(200, "[" + memberJson("8", "Eight") + ","
                                            + memberJson("2", "Two in 20") + "]"));
        // Eight is known only through server 20's list, so that list has to be held before the
        // lookup. Server 10's list brings the competing entries for Me and Three.
        runTask(store->servers().loadMembers("10", true));
        runTask(store->servers().loadMembers("20"));
        // Seven comes in as an event and is in no member list scripted here, so only the
        // relationship can name them.
        dispatch("RELATIONSHIP_UPDATE", relationshipJson("7", "Seven", "friend"));
    }
};

// Each place spells a name its own way, so the display name tells which place answered. Account 3
// gives "Three in 10", so the current server beats the conversations; account 2 gives "Two" and
// not "Two in 20", so the conversations beat the other server's list.
TEST_P(WorkspacePerson, FirstPlaceThatKnowsThemWins)
{
    const std::optional<Member> found = store->people().person(GetParam().first);
    // A dash stands for nobody found, which lets the unknown account 99 be a row like the others.
    EXPECT_EQ(found ? found->displayName : "-", GetParam().second);
    if (GetParam().first == "1") {
        EXPECT_FALSE(found->avatarUrl);   // from the account, not from a member list
    }
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspacePerson,
                         testing::Values(std::pair<QString, QString>{"1", "Me"},
                                         std::pair<QString, QString>{"3", "Three in 10"},
                                         std::pair<QString, QString>{"2", "Two"},
                                         std::pair<QString, QString>{"7", "Seven"},
                                         std::pair<QString, QString>{"8", "Eight"},
                                         std::pair<QString, QString>{"99", "-"}),
                         [](const auto &row) {
                             // googletest needs parameter names that are unique and made of
                             // letters, digits or underscores. The bare ids meet that, giving
                             // names such as account_99.
                             return "account_" + row.param.first.toStdString();
                         });

// ---- what is shared with a person ----

const QByteArray kShared =
    R"({"created_at":"2025-01-02T03:04:05Z","mutual_guilds":[],"games":["g1"]})";

TEST_F(WorkspacePeople, SharedAnswersFromOneRequestForAWhile)
{
    // The 50 ms delay keeps the first request open while the second call is made. With an
    // immediate answer the test could not tell joining a running request from reading a kept
    // answer.
    backend.on("GET", "/api/v1/people/5", FakeReply::json(200, kShared).delayed(50ms));
    auto first = store->people().shared("5");
    auto second = store->people().shared("5");   // while the first is under way
    EXPECT_EQ(runTask(std::move(first)).games, QStringList{"g1"});
    EXPECT_EQ(runTask(std::move(second)).games, QStringList{"g1"});
    // Made after the answer has arrived but well within the 300 ms, so it has to be served from
    // what was kept: three calls, one request.
    runTask(store->people().shared("5"));
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/people/5").size(), 1);

    // After the timing's 300 ms the next call asks again.
    waitUntil([] { return false; }, 350);
    // The wait above has a condition that is never true, so it lasts its full 350 ms and passes
    // the 300 ms limit. This call then makes the second request.
    runTask(store->people().shared("5"));
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/people/5").size(), 2);
}

TEST_F(WorkspacePeople, FailedSharedIsNotKept)
{
    // The failing answer is good for one request and the lasting one below takes over after it.
    // The delay again lets both calls meet on the same request.
    backend.once("GET", "/api/v1/people/57", FakeReply::json(500, R"({"error":"internal"})").delayed(50ms));
    backend.on("GET", "/api/v1/people/57", FakeReply::json(200, kShared));
    auto first = store->people().shared("57");
    auto second = store->people().shared("57");
    EXPECT_EQ(outcomeOf(std::move(first)), Outcome::Refused);
    EXPECT_EQ(outcomeOf(std::move(second)), Outcome::Refused);   // both wait for the one request
    // A kept failure would come back as Refused here. Ok, together with a count of two requests,
    // shows that the error reached both waiting calls and was then forgotten.
    EXPECT_EQ(outcomeOf(store->people().shared("57")), Outcome::Ok);
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/people/57").size(), 2);
}

TEST_F(WorkspacePeople, SharedAnswerOutlivesTheStore)
{
    backend.on("GET", "/api/v1/people/5", FakeReply::json(200, kShared).delayed(50ms));
    auto running = store->people().shared("5");
    // The store is destroyed while the answer is still about 50 ms away. The task resumes without
    // its owner, so whatever it touches after the wait must not belong to the store.
    store.reset();
    EXPECT_EQ(runTask(std::move(running)).games, QStringList{"g1"});
}

// ---- the request of each call and what follows it ----

struct CallCase
{
    // Becomes the test's name through CaseName(), so it has to be unique in its table and a valid
    // identifier.
    const char *name;
    StoreCall call;
    // The first entry is the call's own request and also the one that gets the answer below, so
    // the list must not be empty. Later entries are the refreshes, in the order they are sent.
    QStringList sent;
    QByteArray answer = "{}";
};

// Stays above the tables that copy it: globals in one source file are initialised in the order
// they are defined, and a table placed earlier would copy an unset value.
const QByteArray kChangedMe = meJson("Changed");

// Changes to a group reload the conversations and changes to a server profile reload that server's
// members; relationships, answered requests and the account's own profile need no second request.
// Optional fields left unset are missing from a body, but an empty string counts as set, so .bio =
// "" sends {"bio":""}. setGuildProfile takes the bio before the nick, so "B", "N" gives nick N and
// bio B. The session id s/1 is sent as s%2F1 to remain one path segment.
const CallCase kCalls[] = {
    {"block", [](Workspace &s) { return s.people().setRelationship("5", RelationshipKind::Blocked); },
     {R"(PUT /api/v1/relationships/5 {"kind":"blocked"})"}, relationshipJson("5", "Five", "blocked")},
    {"unfriend", [](Workspace &s) { return s.people().removeRelationship("2"); },
     {"DELETE /api/v1/relationships/2"}},
    {"accept_request", [](Workspace &s) { return s.conversations().answerRequest("300", true); },
     {R"(POST /api/v1/private-channels/300/request {"accept":true})"}},
    {"add_to_group", [](Workspace &s) { return s.conversations().addToGroup("300", "5"); },
     {"PUT /api/v1/private-channels/300/members/5", kConversations}},
    {"remove_from_group", [](Workspace &s) { return s.conversations().removeFromGroup("300", "5"); },
     {"DELETE /api/v1/private-channels/300/members/5", kConversations}},
    {"rename_group", [](Workspace &s) { return s.conversations().renameGroup("300", "Crew"); },
     {R"(PATCH /api/v1/private-channels/300 {"name":"Crew"})", kConversations}},
    {"transfer_group", [](Workspace &s) { return s.conversations().transferGroup("300", "2"); },
     {R"(PUT /api/v1/private-channels/300/owner {"account_id":"2"})", kConversations}},
    {"look",
     [](Workspace &s) {
         // Designated initialisers have to follow the order in which the fields are declared. The
         // body has an order of its own, with display_name first, and is compared as text.
         return s.profile().setLook({.bio = "B", .cover = "#112233", .displayName = "D", .frame = "gold"});
     },
     {R"(PATCH /api/v1/me {"display_name":"D","bio":"B","cover":"#112233","frame":"gold"})"},
     kChangedMe},
    {"look_bio_only", [](Workspace &s) { return s.profile().setLook({.bio = ""}); },
     {R"(PATCH /api/v1/me {"bio":""})"}, kChangedMe},
    {"rename", [](Workspace &s) { return s.profile().rename("Changed"); },
     {R"(PATCH /api/v1/me {"display_name":"Changed"})"}, kChangedMe},
    {"remove_avatar", [](Workspace &s) { return s.profile().setAvatar(std::nullopt); },
     {"DELETE /api/v1/me/avatar"}, kChangedMe},
    {"intro", [](Workspace &s) { return s.profile().setIntro("later"); },
     {R"(PUT /api/v1/me/intro {"state":"later"})"}, kChangedMe},
    {"unlink_discord", [](Workspace &s) { return s.profile().unlinkDiscord(); },
     {"DELETE /api/v1/me/discord"}, kChangedMe},
    {"remove_server_avatar", [](Workspace &s) { return s.profile().setGuildAvatar("20", std::nullopt); },
     {"DELETE /api/v1/guilds/20/profile/avatar", kMembers20}},
    {"server_profile", [](Workspace &s) { return s.profile().setGuildProfile("20", "B", "N"); },
     {R"(PUT /api/v1/guilds/20/profile {"nick":"N","bio":"B"})", kMembers20}},
    {"end_session", [](Workspace &s) { return s.profile().endSession("s/1"); },
     {"DELETE /api/v1/me/sessions/s%2F1"}},
};

class WorkspacePeopleCalls : public WorkspacePeople, public testing::WithParamInterface<CallCase>
{
};

// One body serves all rows: it scripts the first request, runs the call and compares the whole
// exchange, so a surplus request fails a row just as a missing one does.
TEST_P(WorkspacePeopleCalls, SendOneRequestThenTheirRefresh)
{
    // Only the write is scripted here. The conversation reload gets its answer from SetUp().
    answer(GetParam().sent[0], GetParam().answer);
    mark();
    EXPECT_EQ(outcomeOf(GetParam().call(*store)), Outcome::Ok);
    // Read as soon as the call has finished, so a refresh has to have reached the backend by then
    // and not be left for later.
    EXPECT_EQ(sent(), GetParam().sent);
    // Compares by content, so each row answered with the changed account also proves that the
    // reply was taken over, without a flag of its own.
    if (GetParam().answer == kChangedMe) {
        EXPECT_EQ(store->account().me().displayName, "Changed");
    }
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspacePeopleCalls, testing::ValuesIn(kCalls),
                         CaseName());

// Runs three writes in a row to show that the held relationships follow the answers alone: no
// event is dispatched and no list is loaded between them.
TEST_F(WorkspacePeople, RelationshipsChangeWithTheAnswer)
{
    backend.on("PUT", "/api/v1/relationships/5",
               FakeReply::json(200, relationshipJson("5", "Five", "blocked")));
    backend.on("POST", "/api/v1/relationships",
               FakeReply::json(200, relationshipJson("6", "Bob", "outgoing")));
    backend.on("DELETE", "/api/v1/relationships/2", FakeReply::raw(204));
    // Counted as a difference, because the set-up may have announced changes of its own. Each of
    // the three calls has to add exactly one.
    const int before = changes;
    runTask(store->people().setRelationship("5", RelationshipKind::Blocked));
    // The id 6 and the kind "outgoing" can come only from the answer, as the call is given nothing
    // but a typed name.
    EXPECT_EQ(runTask(store->people().addFriend(" @bob ")).member.accountId, "6");
    runTask(store->people().removeRelationship("2"));
    EXPECT_EQ(changes, before + 3);
    QStringList held;
    for (const auto &[id, r] : store->people().relationships())
        held << id + ":" + wireName(r.kind);
    EXPECT_EQ(held, (QStringList{"5:blocked", "6:outgoing"}));
    // value(0) gives an empty entry when no request was made, so a missing request fails the
    // comparison and does not index past the end of the list.
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/relationships").value(0).body, R"({"username":"bob"})");
}

struct UsernameCase
{
    const char *name;
    // The text as a person might enter it. The field below holds the complete body expected for
    // it.
    QString typed;
    QByteArray sent;
};

// Outer spaces go first, then a single leading @. So " @bob " becomes bob, while "@@bob" loses one
// sign and stays @bob, and an @ further in is part of the name.
const UsernameCase kUsernames[] = {
    {"leading_at_and_spaces", " @bob ", R"({"username":"bob"})"},
    {"at_inside_stays", "bob@home", R"({"username":"bob@home"})"},
    {"only_the_first_leading_at", "@@bob", R"({"username":"@bob"})"},
    {"bare", "bob", R"({"username":"bob"})"},
};

class WorkspaceUsernames : public WorkspacePeople, public testing::WithParamInterface<UsernameCase> {};

// The reply is the same for all rows, so the request body alone decides whether a row passes.
TEST_P(WorkspaceUsernames, SendOnlyALeadingAtLess)
{
    backend.on("POST", "/api/v1/relationships", FakeReply::json(200, relationshipJson("6", "Bob", "outgoing")));
    runTask(store->people().addFriend(GetParam().typed));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/relationships").value(0).body, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceUsernames, testing::ValuesIn(kUsernames), CaseName());

TEST_F(WorkspacePeople, RefreshFailuresAfterAWrite)
{
    // The members refresh fails the call; the conversations reload never does.
    backend.on("PUT", "/api/v1/guilds/20/profile", FakeReply::json(200, "{}"));
    backend.on("GET", "/api/v1/guilds/20/members", FakeReply::json(500, R"({"error":"internal"})"));
    // Refused although the server accepted the profile itself. A caller cannot take this outcome
    // to mean that nothing was written.
    EXPECT_EQ(outcomeOf(store->profile().setGuildProfile("20", "", "N")), Outcome::Refused);
    backend.on("PATCH", "/api/v1/private-channels/300", FakeReply::json(200, "{}"));
    // Takes the place of the list scripted in SetUp(), so the reload after the rename meets an
    // error.
    backend.on("GET", "/api/v1/private-channels", FakeReply::json(500, R"({"error":"internal"})"));
    EXPECT_EQ(outcomeOf(store->conversations().renameGroup("300", "Crew")), Outcome::Ok);
    // A failed reload leaves the held list as it was, with both conversations still in it.
    EXPECT_EQ(conversationIds(), (QStringList{"300", "301"}));
}

// ---- group conversations ----

TEST_F(WorkspacePeople, CreatedGroupIsOpenedOnHome)
{
    // The reply to all three creations is this same group, 302, whatever recipients are asked for.
    // That is what lets the second creation test a group that is held already.
    const QByteArray group = conversationJson("302", "0", kMe + "," + memberJson("2", "Two"),
                                              R"("name":"Crew")");
    backend.on("POST", "/api/v1/private-channels", FakeReply::json(200, group));
    // The new group becomes the open channel, so an empty history is ready for it.
    backend.on("GET", "/api/v1/channels/302/messages", FakeReply::json(200, "[]"));
    mark();
    runTask(store->conversations().createGroup({"2"}, "Crew"));
    // The created group goes to the front of the list and the others keep their order.
    EXPECT_EQ(conversationIds(), (QStringList{"302", "300", "301"}));
    EXPECT_TRUE(store->place().home());
    EXPECT_EQ(store->place().channelId(), "302");
    runTask(store->conversations().createGroup({"2", "3"}, "Crew"));
    EXPECT_EQ(conversationIds(), (QStringList{"302", "300", "301"}));   // held already
    // Spaces and a tab only: the name is trimmed before it is judged, so this counts as no name at
    // all.
    runTask(store->conversations().createGroup({"2", "3"}, " \t "));
    const auto posts = backend.requestsTo("POST", "/api/v1/private-channels");
    // Asserted and not merely expected, because the lines below index entries 0 to 2.
    ASSERT_EQ(posts.size(), 3);
    EXPECT_EQ(posts[0].body, R"({"recipient_ids":["2"]})");   // one recipient: no name
    EXPECT_EQ(posts[1].body, R"({"recipient_ids":["2","3"],"name":"Crew"})");
    EXPECT_EQ(posts[2].body, R"({"recipient_ids":["2","3"]})");   // a blank name: none
}

TEST_F(WorkspacePeople, LeavingTheOpenGroupClosesIt)
{
    store->place().openHome("300");
    // Opening a conversation loads its history in the background. The list has to be there first,
    // or its absence at the end would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return store->messages().hasList("300"); }));
    backend.on("DELETE", "/api/v1/private-channels/300/members/1", FakeReply::raw(204));
    // Lets the work started by opening the group run out before mark() and the change count are
    // taken, so neither includes any of it.
    settle();
    mark();
    const int before = changes;
    // Account 1 is the user, so this removal means leaving.
    runTask(store->conversations().removeFromGroup("300", "1"));
    // Removing somebody else reloads the conversations, as the remove_from_group row shows. After
    // leaving, the store drops the group itself and sends nothing more.
    EXPECT_EQ(sent(), QStringList{"DELETE /api/v1/private-channels/300/members/1"});
    // The list, the messages and the open place all change, yet listeners hear of it once.
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(conversationIds(), QStringList{"301"});
    EXPECT_FALSE(store->messages().hasList("300"));
    // The user stays on home with no conversation chosen; the remaining one, 301, is not opened in
    // its place.
    EXPECT_TRUE(store->place().home());
    EXPECT_FALSE(store->place().channelId());
}

// ---- pictures ----

struct PictureCase
{
    const char *name;
    // Starts with an upload of the picture and then hands the upload's id to the request that uses
    // it.
    StoreCall call;
    QStringList after;   // the requests after the upload
    QByteArray answer = "{}";
};

// Three different numbers, so that a mix-up of x, y and size shows in the body.
const Crop kCrop{.x = 4, .y = 5, .size = 6};

// The id u1 in each body comes from the scripted upload. server_avatar passes no crop, and its
// body then has no crop field at all instead of an empty one.
const PictureCase kPictures[] = {
    {"avatar", [](Workspace &s) { return s.profile().setAvatar("jpg", kCrop); },
     {R"(PUT /api/v1/me/avatar {"upload_id":"u1","crop":{"x":4,"y":5,"size":6}})"}, kChangedMe},
    {"server_avatar", [](Workspace &s) { return s.profile().setGuildAvatar("20", "jpg"); },
     {R"(PUT /api/v1/guilds/20/profile/avatar {"upload_id":"u1"})", kMembers20}},
    {"group_icon", [](Workspace &s) { return s.conversations().setGroupIcon("300", "jpg", kCrop); },
     {R"(PUT /api/v1/private-channels/300/icon {"upload_id":"u1","crop":{"x":4,"y":5,"size":6}})",
      kConversations}},
};

class WorkspacePictures : public WorkspacePeople, public testing::WithParamInterface<PictureCase>
{
};

TEST_P(WorkspacePictures, PutTheBytesThenHandTheUploadOver)
{
    scriptUpload();
    // Only the request that hands over the upload is scripted here; the upload's own answers come
    // from scriptUpload().
    answer(GetParam().after[0], GetParam().answer);
    mark();
    EXPECT_EQ(outcomeOf(GetParam().call(*store)), Outcome::Ok);
    // The upload's requests have to come first and in full, since the next one needs the id they
    // yield.
    EXPECT_EQ(sent(), uploaded("jpg") + GetParam().after);
}

// Covers the same rows with the upload refused: the error has to end the call before anything
// refers to the picture.
TEST_P(WorkspacePictures, StopWhenTheUploadFails)
{
    scriptUpload(FakeReply::json(403, "{}"));
    mark();
    EXPECT_EQ(outcomeOf(GetParam().call(*store)), Outcome::Refused);
    // Nothing follows the upload's requests: neither the request with the upload id nor a refresh.
    EXPECT_EQ(sent(), uploaded("jpg"));
    EXPECT_EQ(store->account().me().displayName, "Me");
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspacePictures, testing::ValuesIn(kPictures),
                         CaseName());

// ---- presence and privacy ----

TEST_F(WorkspacePeople, EachPresenceCallKeepsTheOtherHalf)
{
    // The answer says idle whatever was sent. That makes it possible to see whether the next call
    // builds on the server's answer or on the value last asked for.
    const QByteArray away = R"({"id":"1","username":"me","display_name":"Me","status":"idle",)"
                            R"("custom_status":{"text":"afk","emoji":"x"},"activity":"Chess"})";
    backend.on("PUT", "/api/v1/me/presence", FakeReply::json(200, away));
    mark();
    runTask(store->profile().setCustomStatus(CustomStatus{.text = "afk", .emoji = "x"}, "Chess"));
    // Changes the status alone. The text, emoji and activity in its body are carried over from the
    // state held after the first call.
    runTask(store->profile().setStatus(PresenceStatus::Busy));
    const QDateTime later(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC);
    // An expiry without text or emoji makes no custom status, so neither it nor the time is sent,
    // and the missing activity is left out too. The status sent is idle, from the last answer, and
    // not the busy that was asked for just before.
    runTask(store->profile().setCustomStatus(CustomStatus{.expiresAt = later}, std::nullopt));
    EXPECT_EQ(sent(),
              (QStringList{R"(PUT /api/v1/me/presence {"status":"online","custom_status":{"text":"afk","emoji":"x"},"activity":"Chess"})",
                           R"(PUT /api/v1/me/presence {"status":"busy","custom_status":{"text":"afk","emoji":"x"},"activity":"Chess"})",
                           R"(PUT /api/v1/me/presence {"status":"idle"})"}));
}

struct PrivacyCase
{
    const char *name;
    // Holds only what the user changes; fields left unset are to keep their current value.
    PrivacyChanges changes;
    QByteArray body;
    bool looks;   // the game watch decides again
};

// The first three fields are in each body and are filled from the current choices where a row sets
// nothing: hide_game still sends "everyone" and "servers". The sharing and recording fields appear
// only when a row sets them. Only showGame and recordPlay make the game watch look again.
const PrivacyCase kPrivacy[] = {
    {"share_hours", {.shareHours = true},
     R"({"friend_requests":"everyone","message_requests":"servers","show_game":true,"share_hours":true})",
     false},
    {"requests", {.friendRequests = "servers", .messageRequests = "friends", .shareCommon = false},
     R"({"friend_requests":"servers","message_requests":"friends","show_game":true,"share_common":false})",
     false},
    {"hide_game", {.showGame = false},
     R"({"friend_requests":"everyone","message_requests":"servers","show_game":false})", true},
    {"record_play", {.recordPlay = false},
     R"({"friend_requests":"everyone","message_requests":"servers","show_game":true,"record_play":false})",
     true},
};

class WorkspacePrivacy : public WorkspacePeople, public testing::WithParamInterface<PrivacyCase>
{
};

TEST_P(WorkspacePrivacy, SendsTheCurrentRequiredChoices)
{
    backend.on("PUT", "/api/v1/me/privacy", FakeReply::json(200, kChangedMe));
    runTask(store->profile().setPrivacy(GetParam().changes));
    EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/me/privacy").value(0).body, GetParam().body);
    EXPECT_EQ(store->account().me().displayName, "Changed");
    // Compared with the flag in both directions, so a needless look fails a row as much as a
    // missing one.
    EXPECT_EQ(services.calls.contains("games.look"), GetParam().looks);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspacePrivacy, testing::ValuesIn(kPrivacy),
                         CaseName());

// ---- showcase, devices, data and the Discord link ----

TEST_F(WorkspacePeople, ShowcaseIsSavedAsItWritesItself)
{
    backend.on("PUT", "/api/v1/me/showcase",
               FakeReply::json(200, R"({"favorite":"g1","wanted":["g2"],"show_online":true})"));
    // Names g3, which the save did not mention, so the later read has to come from this request
    // and not from what was saved.
    backend.on("GET", "/api/v1/me/showcase", FakeReply::json(200, R"({"wanted":["g3"]})"));
    const Showcase saved = runTask(
        store->profile().saveShowcase(Showcase{.favorite = "g1", .wanted = {"g2"}, .showOnline = true}));
    EXPECT_EQ(saved.favorite, "g1");
    // The list left unset is written as an empty array and not dropped, so a save sends all four
    // fields.
    EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/me/showcase").value(0).body,
              R"({"favorite":"g1","playing":[],"wanted":["g2"],"show_online":true})");
    EXPECT_EQ(runTask(store->profile().myShowcase()).wanted, QStringList{"g3"});
}

TEST_F(WorkspacePeople, DevicesAreListed)
{
    backend.on("GET", "/api/v1/me/sessions",
               FakeReply::json(200, R"([{"id":"s1","last_seen_at":"2026-01-02T03:04:05Z","current":true}])"));
    const QList<Device> devices = runTask(store->profile().devices());
    // Has to stop the test when the list is empty, since the next line reads its first entry.
    ASSERT_EQ(devices.size(), 1);
    EXPECT_TRUE(devices[0].current);
}

TEST_F(WorkspacePeople, ArchiveIsIndentedInTheOrderSent)
{
    // The keys are deliberately out of alphabetical order. QJsonObject sorts its keys, so text
    // made by way of it would begin with "a" and fail here.
    backend.on("GET", "/api/v1/me/archive",
               FakeReply::json(200, R"({"z":1,"a":{"b":[true,null,"x\"y"],"c":{}},"d":[],"e":1.5})"));
    // Two spaces for each level, empty objects and arrays kept on one line, the escaped quote left
    // escaped, and no newline at the end.
    EXPECT_EQ(runTask(store->profile().archive()), "{\n"
                                         "  \"z\": 1,\n"
                                         "  \"a\": {\n"
                                         "    \"b\": [\n"
                                         "      true,\n"
                                         "      null,\n"
                                         "      \"x\\\"y\"\n"
                                         "    ],\n"
                                         "    \"c\": {}\n"
                                         "  },\n"
                                         "  \"d\": [],\n"
                                         "  \"e\": 1.5\n"
                                         "}");
}

TEST_F(WorkspacePeople, DiscordLinkIsPolledUntilTheAccountHasIt)
{
    backend.on("POST", "/api/v1/me/discord",
               FakeReply::json(200, R"({"url":"https://discord.example/auth?x=1","state":"st/1"})"));
    const DiscordStart start = runTask(store->profile().startDiscordLink());
    // The state has a slash in it, so the polls below have to ask for st%2F1 to keep it in one
    // path segment.
    EXPECT_EQ(start.state, "st/1");
    EXPECT_EQ(start.url, QUrl("https://discord.example/auth?x=1"));

    // One-time answers are used in the order they are scripted: first an empty body, then an
    // object without the field, then the confirmation. The first two both mean "not yet" and are
    // not errors.
    backend.once("GET", "/api/v1/auth/discord/st%2F1", FakeReply::raw(200));
    backend.once("GET", "/api/v1/auth/discord/st%2F1", FakeReply::json(200, "{}"));
    backend.once("GET", "/api/v1/auth/discord/st%2F1", FakeReply::json(200, R"({"linked":true})"));
    backend.on("GET", "/api/v1/me", FakeReply::json(200, kChangedMe));
    EXPECT_FALSE(runTask(store->profile().discordLinked("st/1")));
    EXPECT_FALSE(runTask(store->profile().discordLinked("st/1")));
    // The account is fetched only after the link is confirmed, so the polls before that cost one
    // request each.
    EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/me").isEmpty());
    const int before = changes;
    // The confirming poll also loads the account, which is why its new name is held when the task
    // ends and one change is announced.
    EXPECT_TRUE(runTask(store->profile().discordLinked("st/1")));
    EXPECT_EQ(store->account().me().displayName, "Changed");
    EXPECT_EQ(changes, before + 1);

    // An expired attempt ends in an error and not in false, so a polling caller can tell it from
    // "not yet" and stop.
    backend.on("GET", "/api/v1/auth/discord/st%2F1", FakeReply::json(410, R"({"error":"expired"})"));
    EXPECT_EQ(outcomeOf(store->profile().discordLinked("st/1")), Outcome::Refused);
    backend.on("POST", "/api/v1/me/discord",
               FakeReply::json(200, R"({"url":"file:///etc/passwd","state":"s"})"));
    // The reply is a 200 with both fields present, but a file: address is no page to sign in on.
    // The whole answer counts as malformed and the caller gets no address to open.
    EXPECT_EQ(outcomeOf(store->profile().startDiscordLink()), Outcome::Malformed);
}

} // namespace

} // namespace tarvolin
