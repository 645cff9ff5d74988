/*
 * Runs the store's admin calls against a scripted backend and checks the exact requests sent, the
 * outcome the caller gets and the state the store then holds. Most writes are rows of a table: a
 * row keeps its call as a function of the store, and one parameterized test scripts the answer,
 * calls mark(), runs the call and compares sent() with the expected lines. The fixture answers
 * both refreshes in advance, so a test whose refresh succeeds scripts just the write. Answers must
 * be scripted before the call runs, and mark() must come right before the calls whose requests are
 * compared.
 */
#include "state/workspace_calls_fixture.h"

#include "api/api_error.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "support/named_cases.h"

namespace tarvolin {

namespace {

// Server 20 as its reload answers, and the lines of the refreshes that follow a write.
const QByteArray kGuild20 =
    guildJson("20", {channelJson("201", "text", 0), channelJson("202", "voice", 1)});
// Requests are compared as text: method, path and, when there is one, the body after a space.
// These refreshes have no body, so the line ends with the path.
const QString kReload = "GET /api/v1/guilds/20";
const QString kExpressions = "GET /api/v1/guilds/20/expressions";

class WorkspaceAdmin : public WorkspaceCalls
{
protected:
    // These answers hold until a test scripts the same method and path again. The later answer
    // then takes over, which is how the failed-refresh cases replace a good reload with a bad one.
    void SetUp() override
    {
        WorkspaceCalls::SetUp();
        backend.on("GET", "/api/v1/guilds/20", FakeReply::json(200, kGuild20));
        backend.on("GET", "/api/v1/guilds/20/expressions", FakeReply::json(200, "{}"));
    }

    // Answers for the loads that opening server 30 starts.
    void scriptGuild30()
    {
        // The server has one text channel, 301, so opening it lands there. That is why the message
        // list and the read mark below are scripted for 301.
        backend.on("GET", "/api/v1/guilds/30",
                   FakeReply::json(200, guildJson("30", {channelJson("301", "text", 0)})));
        backend.on("GET", "/api/v1/guilds/30/members", FakeReply::json(200, "[" + kMe + "]"));
        backend.on("GET", "/api/v1/guilds/30/expressions", FakeReply::json(200, "{}"));
        backend.on("GET", "/api/v1/channels/301/messages", FakeReply::json(200, "[]"));
        backend.on("POST", "/api/v1/channels/301/read", FakeReply::raw(204));
    }
};

// Members go in as written because the tests compare the body as text, order included: {{"name",
// "y"}, {"topic", "t"}} has to come out as {"name":"y","topic":"t"}.
OrderedJsonObject channelBody(std::initializer_list<std::pair<QString, QJsonValue>> members)
{
    OrderedJsonObject body;
    for (const auto &[key, value] : members)
        body.insert(key, value);
    return body;
}

// ---- the request of each write and the refresh after it ----

struct WriteCase
{
    const char *name;
    // Takes the store as an argument because the tables are built before any fixture, and so any
    // store, exists.
    StoreCall call;
    QStringList sent;   // the write, then its refresh when there is one
    // An empty object is enough for the rows below, so they leave this out.
    QByteArray answer = "{}";
};

// The expected list is compared whole, so it also proves what is not sent. Server, role, channel
// and member writes are followed by a reload of the server, and emoji, sticker and sound writes by
// the expressions alone. Voice moves, invite revocation, unban and reports expect no refresh at
// all. The first entry of a row has to be the write, because the test scripts its answer from that
// line.
const WriteCase kWrites[] = {
    {"update_guild",
     [](Workspace &s) {
         // Only the fields set here reach the body. The next row sets about alone, and its empty
         // string is still sent as {"about":""}, so clearing a text is different from leaving it
         // untouched.
         return s.admin().updateGuild("20", {.name = "N", .about = "A", .coverScene = "dusk"});
     },
     {R"(PATCH /api/v1/guilds/20 {"name":"N","about":"A","cover_scene":"dusk"})", kReload}},
    {"update_guild_about_only", [](Workspace &s) { return s.admin().updateGuild("20", {.about = ""}); },
     {R"(PATCH /api/v1/guilds/20 {"about":""})", kReload}},
    {"remove_guild_picture",
     [](Workspace &s) { return s.admin().setGuildPicture("20", PictureKind::Cover, std::nullopt); },
     {"DELETE /api/v1/guilds/20/pictures/cover", kReload}},
    {"transfer_guild", [](Workspace &s) { return s.admin().transferGuild("20", "5"); },
     {R"(PUT /api/v1/guilds/20/owner {"account_id":"5"})", kReload}},
    {"delete_role", [](Workspace &s) { return s.admin().deleteRole("20", "71"); },
     {"DELETE /api/v1/guilds/20/roles/71", kReload}},
    {"member_roles", [](Workspace &s) { return s.admin().setMemberRoles("20", "5", {"r2", "r1"}); },
     {R"(PUT /api/v1/guilds/20/members/5/roles {"role_ids":["r2","r1"]})", kReload}},
    {"create_channel",
     [](Workspace &s) {
         // Without a channel id the call creates: it becomes a POST under the server. With an id,
         // as in the next row, it becomes a PUT on the channel itself.
         return s.admin().saveChannel("20", std::nullopt,
                              channelBody({{"kind", "text"}, {"name", "x"}, {"private", false}}));
     },
     {R"(POST /api/v1/guilds/20/channels {"kind":"text","name":"x","private":false})", kReload}},
    {"save_channel",
     [](Workspace &s) {
         // Server 20 does not appear in the path of this write, but the call needs it to know
         // which server to reload afterwards.
         return s.admin().saveChannel("20", "201", channelBody({{"name", "y"}, {"topic", "t"}}));
     },
     {R"(PUT /api/v1/channels/201 {"name":"y","topic":"t"})", kReload}},
    {"delete_channel", [](Workspace &s) { return s.admin().deleteChannel("20", "201"); },
     {"DELETE /api/v1/channels/201", kReload}},
    {"move_voice", [](Workspace &s) { return s.admin().moveVoice("20", "5", "202"); },
     {R"(PATCH /api/v1/guilds/20/voice/5 {"channel_id":"202"})"}},
    {"disconnect_voice", [](Workspace &s) { return s.admin().moveVoice("20", "5", std::nullopt); },
     {R"(PATCH /api/v1/guilds/20/voice/5 {"channel_id":null})"}},
    {"revoke_invite", [](Workspace &s) { return s.admin().revokeInvite("ab/c d"); },
     {"DELETE /api/v1/invites/ab%2Fc%20d"}},
    {"unban", [](Workspace &s) { return s.admin().unban("20", "5"); }, {"DELETE /api/v1/guilds/20/bans/5"}},
    {"ban", [](Workspace &s) { return s.admin().ban("20", "5", "spam"); },
     {R"(PUT /api/v1/guilds/20/bans/5 {"reason":"spam"})", kReload}},
    {"kick", [](Workspace &s) { return s.admin().kick("20", "5", ""); },
     {R"(POST /api/v1/guilds/20/members/5/kick {"reason":""})", kReload}},
    {"timeout", [](Workspace &s) { return s.admin().timeout("20", "5", 600, "calm"); },
     {R"(PUT /api/v1/guilds/20/members/5/timeout {"seconds":600,"reason":"calm"})", kReload}},
    {"timeout_lifted", [](Workspace &s) { return s.admin().timeout("20", "5", 0, ""); },
     {R"(PUT /api/v1/guilds/20/members/5/timeout {"seconds":0,"reason":""})", kReload}},
    {"report_without_comment",
     [](Workspace &s) {
         // The empty comment is left out of the body, unlike the empty reason of a kick, which is
         // sent as "". The target's ids come between the kind and the reason, in the order given
         // here.
         return s.admin().report(ReportKind::Message, {{"message_id", "7"}, {"channel_id", "101"}}, "", "spam");
     },
     {R"(POST /api/v1/reports {"kind":"message","message_id":"7","channel_id":"101","reason":"spam"})"}},
    {"report_with_comment",
     [](Workspace &s) {
         // The comment is passed before the reason, while the body holds the reason first: "rude"
         // ends up under comment and "abuse" under reason. Both are plain strings, so swapping
         // them would still compile.
         return s.admin().report(ReportKind::Account, {{"account_id", "5"}}, "rude", "abuse");
     },
     {R"(POST /api/v1/reports {"kind":"account","account_id":"5","reason":"abuse","comment":"rude"})"}},
    {"rename_emoji", [](Workspace &s) { return s.admin().renameEmoji("20", "41", "wave"); },
     {R"(PATCH /api/v1/guilds/20/emojis/41 {"name":"wave"})", kExpressions}},
    {"delete_emoji", [](Workspace &s) { return s.admin().deleteEmoji("20", "42"); },
     {"DELETE /api/v1/guilds/20/emojis/42", kExpressions}},
    {"update_sticker", [](Workspace &s) { return s.admin().updateSticker("20", "51", "cat", "x"); },
     {R"(PATCH /api/v1/guilds/20/stickers/51 {"name":"cat","emoji":"x"})", kExpressions}},
    {"delete_sticker", [](Workspace &s) { return s.admin().deleteSticker("20", "51"); },
     {"DELETE /api/v1/guilds/20/stickers/51", kExpressions}},
    {"create_sound", [](Workspace &s) { return s.admin().createSound("20", "u1", "horn", "x", 100, 2100); },
     {R"(POST /api/v1/guilds/20/sounds {"upload_id":"u1","name":"horn","emoji":"x","start_ms":100,"end_ms":2100})",
      kExpressions}},
    {"update_sound", [](Workspace &s) { return s.admin().updateSound("20", "61", "horn", "y"); },
     {R"(PATCH /api/v1/guilds/20/sounds/61 {"name":"horn","emoji":"y"})", kExpressions}},
    {"delete_sound", [](Workspace &s) { return s.admin().deleteSound("20", "61"); },
     {"DELETE /api/v1/guilds/20/sounds/61", kExpressions}},
};

class WorkspaceWrites : public WorkspaceAdmin, public testing::WithParamInterface<WriteCase>
{
};

TEST_P(WorkspaceWrites, SendOneRequestThenTheirRefresh)
{
    // The expected write doubles as the request to script, so a row states its method and path
    // once. The refresh needs nothing here, since SetUp has already scripted it.
    answer(GetParam().sent[0], GetParam().answer);
    // sent() gives the requests since the last mark, so whatever the store loaded while starting
    // does not count.
    mark();
    EXPECT_EQ(outcomeOf(GetParam().call(*store)), Outcome::Ok);
    EXPECT_EQ(sent(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceWrites, testing::ValuesIn(kWrites),
                         CaseName());

// ---- a refresh that fails after a successful write ----

struct RefreshCase
{
    const char *name;
    StoreCall call;
    // Only the path, since the test always scripts it as a GET. It must be the refresh that the
    // row's call triggers, or the failure would never be met.
    QByteArray refreshPath;
    FakeReply refresh;
    Outcome outcome;       // what the caller gets
    QString guildOrder;    // what the store then holds
};

// Shared by the reload rows and by the single tests on a refused write and on a store that goes
// away.
const StoreCall kBan = [](Workspace &s) { return s.admin().ban("20", "5", "spam"); };

// A failed refresh does not undo the write, so what matters is who hears of it. A refused reload
// stays hidden and changes nothing, while a 404 means the server is gone: the order goes from
// "10,20" to "10" and the caller still gets Ok. A reload that gets no answer is reported as
// Unreachable, but the same failure of the expressions is swallowed.
const RefreshCase kRefreshes[] = {
    {"reload_refused_is_swallowed", kBan, "/api/v1/guilds/20",
     FakeReply::json(500, R"({"error":"internal"})"), Outcome::Ok, "10,20"},
    {"reload_not_found_drops_the_server", kBan, "/api/v1/guilds/20",
     FakeReply::json(404, R"({"error":"not_found"})"), Outcome::Ok, "10"},
    {"reload_unreachable_reaches_the_caller", kBan, "/api/v1/guilds/20", FakeReply::hangUp(),
     Outcome::Unreachable, "10,20"},
    {"expressions_refused_after_a_write_is_swallowed",
     [](Workspace &s) { return s.admin().deleteEmoji("20", "41"); }, "/api/v1/guilds/20/expressions",
     FakeReply::json(500, R"({"error":"internal"})"), Outcome::Ok, "10,20"},
    {"expressions_unreachable_after_a_write_is_swallowed",
     [](Workspace &s) { return s.admin().deleteEmoji("20", "41"); }, "/api/v1/guilds/20/expressions",
     FakeReply::hangUp(), Outcome::Ok, "10,20"},
};

class WorkspaceFailedRefresh : public WorkspaceAdmin,
                               public testing::WithParamInterface<RefreshCase>
{
};

TEST_P(WorkspaceFailedRefresh, LeavesTheWriteDone)
{
    // Both writes are scripted whichever row runs; a row uses one of them.
    backend.on("PUT", "/api/v1/guilds/20/bans/5", FakeReply::json(200, "{}"));
    backend.on("DELETE", "/api/v1/guilds/20/emojis/41", FakeReply::raw(204));
    // Replaces the good answer from SetUp, so it has to come after it and before the call.
    backend.on("GET", GetParam().refreshPath, GetParam().refresh);
    EXPECT_EQ(outcomeOf(GetParam().call(*store)), GetParam().outcome);
    EXPECT_EQ(store->servers().guildOrder().join(','), GetParam().guildOrder);
    // Server 10 is the open one, so even the row that drops server 20 must not move the user.
    EXPECT_EQ(store->place().guildId(), "10");
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceFailedRefresh, testing::ValuesIn(kRefreshes),
                         CaseName());

// The 403 ends the call before its refresh. The reload has an answer ready from SetUp, so a reload
// sent by mistake would succeed and show up only as a second line in sent().
TEST_F(WorkspaceAdmin, RefusedWriteRefreshesNothingAndReachesTheCaller)
{
    backend.on("PUT", "/api/v1/guilds/20/bans/5", FakeReply::json(403, R"({"error":"missing_access"})"));
    mark();
    EXPECT_EQ(outcomeOf(kBan(*store)), Outcome::Refused);
    EXPECT_EQ(sent(), QStringList{R"(PUT /api/v1/guilds/20/bans/5 {"reason":"spam"})"});
}

// ---- uploads ----

// Each upload call: the upload's two requests, then the write that hands the upload over.
struct UploadCase
{
    const char *name;
    StoreCall call;
    // Starts with the write that hands the upload over, which the test also uses as the request to
    // script. The upload's own requests are added by the test.
    QStringList after;   // the requests after the upload
};

// Three different values, so that mixed-up fields would show in the expected body.
const Crop kCrop{.x = 1, .y = 2, .size = 3};

// The id u1 in the bodies is the one the scripted upload gives out. The last row passes no crop,
// and the body then has no crop key at all rather than a null one.
const UploadCase kUploads[] = {
    {"emoji", [](Workspace &s) { return s.admin().createEmoji("20", "png", "wave", kCrop); },
     {R"(POST /api/v1/guilds/20/emojis {"upload_id":"u1","name":"wave","crop":{"x":1,"y":2,"size":3}})",
      kExpressions}},
    {"sticker", [](Workspace &s) { return s.admin().createSticker("20", "png", "cat", "x", kCrop); },
     {R"(POST /api/v1/guilds/20/stickers {"upload_id":"u1","name":"cat","emoji":"x","crop":{"x":1,"y":2,"size":3}})",
      kExpressions}},
    {"guild_icon", [](Workspace &s) { return s.admin().setGuildPicture("20", PictureKind::Icon, "png", kCrop); },
     {R"(PUT /api/v1/guilds/20/pictures/icon {"upload_id":"u1","crop":{"x":1,"y":2,"size":3}})",
      kReload}},
    {"guild_cover_uncropped",
     [](Workspace &s) { return s.admin().setGuildPicture("20", PictureKind::Cover, "png"); },
     {R"(PUT /api/v1/guilds/20/pictures/cover {"upload_id":"u1"})", kReload}},
};

class WorkspaceUploads : public WorkspaceAdmin, public testing::WithParamInterface<UploadCase>
{
};

TEST_P(WorkspaceUploads, PutTheBytesThenHandTheUploadOver)
{
    // The upload has to be scripted too, because the hand-over write can only name an upload id
    // the backend has given.
    scriptUpload();
    answer(GetParam().after[0], "{}");
    mark();
    EXPECT_EQ(outcomeOf(GetParam().call(*store)), Outcome::Ok);
    EXPECT_EQ(sent(), uploaded("png") + GetParam().after);
}

// The upload's requests are still expected, but nothing from the row's after list is: an upload
// that failed must not be handed over. The caller gets the failure as Refused.
TEST_P(WorkspaceUploads, StopWhenTheUploadFails)
{
    scriptUpload(FakeReply::raw(500));
    mark();
    EXPECT_EQ(outcomeOf(GetParam().call(*store)), Outcome::Refused);
    EXPECT_EQ(sent(), uploaded("png"));
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceUploads, testing::ValuesIn(kUploads),
                         CaseName());

// The answer is valid JSON with both fields, but its upload_url has the file scheme. The call
// reports Malformed and stops after asking for the upload, so the bytes are not sent anywhere.
TEST_F(WorkspaceAdmin, UploadGoesOnlyToAWebAddress)
{
    backend.on("POST", "/api/v1/uploads/image",
               FakeReply::json(200, R"({"upload_url":"file:///tmp/x","upload_id":"u1"})"));
    mark();
    EXPECT_EQ(outcomeOf(store->admin().uploadImage("png")), Outcome::Malformed);
    EXPECT_EQ(sent(), QStringList{"POST /api/v1/uploads/image"});
}

TEST_F(WorkspaceAdmin, SoundProbeKeepsTheUploadForTheSound)
{
    scriptUpload();
    backend.on("POST", "/api/v1/guilds/20/sounds/probe",
               FakeReply::json(200, R"({"duration_ms":9000,"start_ms":1200,"peaks":[1,5]})"));
    mark();
    // The upload id comes back with the probe so that the sound can be created from the same
    // upload, without sending the bytes again; createSound takes that id as its second argument.
    const auto [uploadId, probe] = runTask(store->admin().probeSound("20", "ogg"));
    EXPECT_EQ(uploadId, "u1");
    EXPECT_EQ(probe.durationMs, 9000);
    EXPECT_EQ(probe.startMs, 1200);
    EXPECT_EQ(sent(), uploaded("ogg") + QStringList{R"(POST /api/v1/guilds/20/sounds/probe {"upload_id":"u1"})"});
}

// ---- servers ----

TEST_F(WorkspaceAdmin, CreatedServerIsReloadedAndOpened)
{
    // Creating a server also opens it, so the loads for server 30 need answers as well as the
    // POST.
    scriptGuild30();
    backend.on("POST", "/api/v1/guilds",
               FakeReply::json(200, R"({"id":"30","name":"Crew","owner_id":"1"})"));
    // The file travels as parsed JSON and must come out under template_data with its keys in the
    // same order, because the whole body is compared as text.
    const JsonValue file =
        JsonValue::parse(R"({"format":"tarvolin-server-template","version":1,"channels":[]})");
    mark();
    EXPECT_EQ(runTask(store->admin().createGuild("Crew", "gaming", file)), "30");
    // Only the first two entries are checked: the POST, then the reload of the id from its answer.
    // The loads that opening starts may follow, and their order is not fixed here.
    const QStringList requests = sent();
    EXPECT_EQ(requests.value(0), R"(POST /api/v1/guilds {"name":"Crew","template":"gaming","template_data":{"format":"tarvolin-server-template","version":1,"channels":[]}})");
    EXPECT_EQ(requests.value(1), "GET /api/v1/guilds/30");
    EXPECT_EQ(store->servers().guildOrder(), (QStringList{"10", "20", "30"}));
    EXPECT_EQ(store->place().guildId(), "30");
    EXPECT_EQ(store->place().channelId(), "301");

    // Without this wait, a late load could land after the next mark and take the place of the POST
    // at index 0.
    settle();   // the loads of the opened server
    mark();
    // With no template and no file, neither key appears in the body.
    runTask(store->admin().createGuild("Plain"));
    EXPECT_EQ(sent().value(0), R"(POST /api/v1/guilds {"name":"Plain"})");
}

TEST_F(WorkspaceAdmin, LeavingOrDeletingDropsTheServer)
{
    backend.on("DELETE", "/api/v1/guilds/10/membership", FakeReply::raw(204));
    backend.on("DELETE", "/api/v1/guilds/20", FakeReply::raw(204));
    // Leaving removes the server, moves to another one and drops messages, yet must be announced
    // as a single change.
    const int before = changes;
    runTask(store->admin().leaveGuild("10"));
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(store->servers().guildOrder(), QStringList{"20"});
    // Server 10 was open, so the store moves to the remaining server and its text channel 201.
    // Once server 20 is deleted too, there is nothing left to open and the place becomes home.
    EXPECT_EQ(store->place().guildId(), "20");
    EXPECT_EQ(store->place().channelId(), "201");
    EXPECT_FALSE(store->messages().hasList("101"));
    runTask(store->admin().deleteGuild("20"));
    EXPECT_TRUE(store->servers().guildOrder().isEmpty());
    EXPECT_TRUE(store->place().home());
}

TEST_F(WorkspaceAdmin, TemplatesAndExportsComeAsSent)
{
    backend.on("GET", "/api/v1/guild-templates",
               FakeReply::json(200, R"([{"key":"gaming","name":"Gaming"},{"key":"study"}])"));
    backend.on("GET", "/api/v1/guilds/20/template",
               FakeReply::json(200, R"({"format":"tarvolin-server-template","version":1})"));
    // Elements are handed on as JSON and not checked for their fields: the second one has no name
    // and still comes back exactly as sent.
    const QList<JsonValue> templates = runTask(store->admin().serverTemplates());
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates[1].toJsonText(), R"({"key":"study"})");
    EXPECT_EQ(runTask(store->admin().exportGuild("20")).toJsonText(),
              R"({"format":"tarvolin-server-template","version":1})");
    // The element 3 is not an object. It makes the whole answer Malformed; the good element before
    // it is not returned on its own.
    backend.on("GET", "/api/v1/guild-templates", FakeReply::json(200, R"([{"key":"a"},3])"));
    EXPECT_EQ(outcomeOf(store->admin().serverTemplates()), Outcome::Malformed);
}

TEST_F(WorkspaceAdmin, SavedRoleIsReturnedAfterTheReload)
{
    // The color 16711680 is 0xFF0000 in decimal, 255 * 65536, which is how the value passed below
    // appears in the request.
    const QByteArray role = R"({"id":"9","name":"Mod","color":16711680,"position":1,"permissions":["kickMembers"]})";
    backend.on("POST", "/api/v1/guilds/20/roles", FakeReply::json(200, role));
    backend.on("PUT", "/api/v1/guilds/20/roles/9", FakeReply::json(200, role));
    mark();
    // The permissions are given as kick, ban and go out as ban, kick, so the caller's order does
    // not reach the request.
    const Role created =
        runTask(store->admin().saveRole("20", std::nullopt, "Mod", {"kickMembers", "banMembers"},
                                0xFF0000));
    EXPECT_EQ(created.id, "9");
    // No color is passed, so the key is missing from the body, whereas the empty permission list
    // is sent as []. The id turns the POST into a PUT on that role.
    runTask(store->admin().saveRole("20", "9", "Mod", {}));
    EXPECT_EQ(sent(),
              (QStringList{R"(POST /api/v1/guilds/20/roles {"name":"Mod","color":16711680,"permissions":["banMembers","kickMembers"]})",
                           kReload, R"(PUT /api/v1/guilds/20/roles/9 {"name":"Mod","permissions":[]})",
                           kReload}));
}

// ---- invites ----

TEST_F(WorkspaceAdmin, InviteDefaultsToSevenDaysAndUnlimitedUses)
{
    // One answer serves both calls, so its max_uses says nothing about either request. The
    // defaults are seen in what is sent: 604800 seconds is 7 * 24 * 3600, and 0 stands for
    // unlimited uses. The channel_id key appears only when a channel is given.
    backend.on("POST", "/api/v1/guilds/20/invites",
               FakeReply::json(200, R"({"code":"AbCd","inviter_id":"1","max_uses":5})"));
    mark();
    EXPECT_EQ(runTask(store->admin().createInvite("20")).code, "AbCd");
    runTask(store->admin().createInvite("20", "201", {.maxUses = 5, .ttlSeconds = 3600}));
    EXPECT_EQ(sent(), (QStringList{R"(POST /api/v1/guilds/20/invites {"ttl_seconds":604800,"max_uses":0})",
                                   R"(POST /api/v1/guilds/20/invites {"ttl_seconds":3600,"max_uses":5,"channel_id":"201"})"}));
}

TEST_F(WorkspaceAdmin, InviteLinksAndCodesReachTheServerAsCodes)
{
    backend.on("GET", "/api/v1/invites/AbCd",
               FakeReply::json(200, R"({"guild_id":"30","guild_name":"Crew","member_count":4})"));
    const QString link = store->admin().inviteLink("AbCd");
    EXPECT_EQ(link, backend.baseUrl().toString() + "/invite/AbCd");
    // Accepts a whole link with spaces around it and asks for the bare code. The answer holds no
    // code, so the one in the preview comes from the argument.
    const InvitePreview preview = runTask(store->admin().previewInvite(" " + link + " "));
    EXPECT_EQ(preview.code, "AbCd");
    EXPECT_EQ(preview.guildName, "Crew");
    EXPECT_EQ(store->admin().inviteIn("join " + link + " now"), "AbCd");

    scriptGuild30();
    // The question mark must be escaped as %3F; left as it is, it would end the path and start a
    // query.
    backend.on("POST", "/api/v1/invites/Ab%3FCd",
               FakeReply::json(200, R"({"guild_id":"30","channel_id":"301"})"));
    mark();
    // The result is the channel id from the answer, while the server id is what gets reloaded and
    // opened.
    EXPECT_EQ(runTask(store->admin().join("Ab?Cd")), "301");
    EXPECT_EQ(sent().mid(0, 2),
              (QStringList{"POST /api/v1/invites/Ab%3FCd", "GET /api/v1/guilds/30"}));
    EXPECT_EQ(store->place().guildId(), "30");
}

TEST_F(WorkspaceAdmin, ListsReadEveryElement)
{
    backend.on("GET", "/api/v1/guilds/20/invites",
               FakeReply::json(200, R"([{"code":"AbCd","inviter_id":"1"}])"));
    // A ban is a member with extra fields: chopped(1) cuts the closing brace of the member object,
    // and the next piece adds created_at and closes it again.
    backend.on("GET", "/api/v1/guilds/20/bans",
               FakeReply::json(200, "[" + memberJson("5", "Five").chopped(1)
                                        + R"(,"created_at":"2026-01-02T03:04:05Z"}])"));
    backend.on("GET", "/api/v1/guilds/20/audit",
               FakeReply::json(200, R"([{"action":"role.update","created_at":"2026-01-02T03:04:05Z"}])"));
    EXPECT_EQ(runTask(store->admin().invites("20")).value(0).code, "AbCd");
    const QList<Ban> bans = runTask(store->admin().bans("20"));
    ASSERT_EQ(bans.size(), 1);
    EXPECT_EQ(bans[0].member.displayName, "Five");
    // The answer has no reason, which reads as an empty string and not as an error.
    EXPECT_EQ(bans[0].reason, "");
    EXPECT_EQ(runTask(store->admin().audit("20")).value(0).action, "role.update");
    // An object where an array belongs is Malformed, so it cannot be mistaken for an empty ban
    // list.
    backend.on("GET", "/api/v1/guilds/20/bans", FakeReply::json(200, "{}"));
    EXPECT_EQ(outcomeOf(store->admin().bans("20")), Outcome::Malformed);
}

// ---- notification settings ----

TEST_F(WorkspaceAdmin, NotifySettingTakesTheAnswer)
{
    backend.on("PUT", "/api/v1/me/notifications/101",
               FakeReply::json(200, R"({"target_id":"101","level":"nothing","muted_until":"9999-12-31T00:00:00Z"})"));
    // A mute without an end is given as this far date. The request writes it with milliseconds,
    // ending in 00.000Z, though the answer has none.
    const QDateTime forever(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC);
    mark();
    const int before = changes;
    runTask(store->servers().setNotify("101", NotificationLevel::Nothing, forever));
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(store->servers().notifySettings().find("101")->level, NotificationLevel::Nothing);
    EXPECT_TRUE(store->servers().muted("101"));
    // The scripted answer still says "nothing", so only the request is checked for this call.
    // Without an end time, muted_until is left out.
    runTask(store->servers().setNotify("101", NotificationLevel::All));
    EXPECT_EQ(sent(), (QStringList{R"(PUT /api/v1/me/notifications/101 {"level":"nothing","muted_until":"9999-12-31T00:00:00.000Z"})",
                                   R"(PUT /api/v1/me/notifications/101 {"level":"all"})"}));
}

// ---- the store going away during a call ----

TEST_F(WorkspaceAdmin, CallEndsQuietlyWhenTheStoreIsGone)
{
    // The delay keeps the answer outstanding while the store is destroyed below.
    backend.on("PUT", "/api/v1/guilds/20/bans/5", FakeReply::json(200, "{}").delayed(100ms));
    auto running = kBan(*store);
    store.reset();
    // The call ends with Ok instead of an error, although the store it was made on no longer
    // exists.
    EXPECT_EQ(outcomeOf(std::move(running)), Outcome::Ok);
    // Gives a stray reload time to arrive before its absence is checked.
    settle();
    EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/guilds/20").isEmpty());
}

} // namespace

} // namespace tarvolin
