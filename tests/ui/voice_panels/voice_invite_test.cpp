// Voice invites: the terms in words, the friends in the order offered, the dialog's copy and
// send, the channel link, the invite card's faces and the preview cache that keeps only a
// definite refusal, and following an invite into its channel.
#include "voice_panels_fixture.h"

#include "ui/voice_panels/follow_invite.h"
#include "ui/voice_panels/invite_face_of.h"
#include "ui/voice_panels/friend_row.h"
#include "ui/voice_panels/invite_previews.h"
#include "ui/voice_panels/voice_invite_dialog.h"
#include "ui/voice_panels/voice_invite_rules.h"

#include "ui/common/snack_bars.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "state/store/place.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"

#include "support/named_cases.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// Follows a voice invite from its wording to the joined channel. Pure rules are checked first by
// tables against this fixed moment in UTC, so that no result depends on the real clock. The dialog
// and link tests then create invites on the fake server, and the preview tests ask the
// process-wide cache, which calls for unused codes. The follow tests put the steps together:
// preview, membership, accepting, opening the server and entering the voice channel.
const QDateTime kNow(QDate(2026, 12, 27), QTime(12, 0), QTimeZone::utc());

struct TermsCase {
    const char *name;
    // No value leaves the invite without an expiry; zero and negative hours are real times near or
    // before now.
    std::optional<qint64> hoursLeft;
    // Zero stands for no limit, and otherwise the joins left are maxUses less uses.
    qint64 maxUses;
    qint64 uses;
    const char16_t *english;
    const char16_t *russian;
};

// Days left are rounded up and held between 1 and 7: 25 hours give 2 days, -5 hours give 1 and 720
// hours give 7 instead of 30. With 10 joins allowed and 4 used, 6 are left. The Russian rows also
// cover three plural forms, for 1, 2 and 7 days.
const TermsCase kTerms[] = {
    {"never_and_unlimited", std::nullopt, 0, 0, u"Never expires, no limit on joins.", u"Действует бессрочно, без ограничения входов."},
    {"a_week", 168, 0, 3, u"Works for 7 days, no limit on joins.", u"Действует 7 дней, без ограничения входов."},
    {"a_day_and_an_hour", 25, 10, 4, u"Works for 2 days, 6 joins left.", u"Действует 2 дня, входов осталось: 6."},
    {"under_an_hour_is_a_day", 0, 1, 0, u"Works for 1 day, 1 joins left.", u"Действует 1 день, входов осталось: 1."},
    {"past_expiry_holds_one", -5, 0, 0, u"Works for 1 day, no limit on joins.", u"Действует 1 день, без ограничения входов."},
    {"a_month_holds_seven", 720, 0, 0, u"Works for 7 days, no limit on joins.", u"Действует 7 дней, без ограничения входов."},
};

class Terms : public testing::TestWithParam<TermsCase> {};

TEST_P(Terms, SayHowLongAndHowManyJoins)
{
    const TermsCase &c = GetParam();
    Invite invite{.code = "c", .maxUses = c.maxUses, .uses = c.uses};
    // The 59 extra seconds keep rows off the exact hour. With 0 hours the invite still has just
    // under a minute, and a week must not turn into eight days.
    if (c.hoursLeft)
        invite.expiresAt = kNow.addSecs(*c.hoursLeft * 3600 + 59);
    EXPECT_EQ(inviteTerms(invite, kNow, L10nEn::instance()), QString::fromUtf16(c.english));
    EXPECT_EQ(inviteTerms(invite, kNow, L10nRu::instance()), QString::fromUtf16(c.russian));
}

INSTANTIATE_TEST_SUITE_P(VoiceInvite, Terms, testing::ValuesIn(kTerms), CaseName());

TEST(VoiceInvite, BareLinksLoseOnlyTheirScheme)
{
    EXPECT_EQ(bareLink("https://tarvolin.example/invite/Ab1"), "tarvolin.example/invite/Ab1");
    EXPECT_EQ(bareLink("http://127.0.0.1:8080/invite/Ab1"), "127.0.0.1:8080/invite/Ab1");
    // Only a scheme at the very start is cut; one further along belongs to the path.
    EXPECT_EQ(bareLink("tarvolin.example/invite/https://x"), "tarvolin.example/invite/https://x");
}

struct DefiniteCase {
    const char *name;
    // Holds a failure of whatever type, so API errors, transport errors and unreadable answers fit
    // in one table.
    std::exception_ptr failure;
    bool definite;
};

// A 4xx answer is definite except 408 and 429, which may pass like a 5xx answer or a lost
// connection. An answer that arrived but cannot be read also counts as definite.
const DefiniteCase kDefinite[] = {
    {"unknown_invite", std::make_exception_ptr(ApiError(404, "unknown_invite")), true},
    {"refused", std::make_exception_ptr(ApiError(403, "missing_access")), true},
    {"server_error", std::make_exception_ptr(ApiError(502, "bad_gateway")), false},
    {"too_many_requests", std::make_exception_ptr(ApiError(429, "rate_limited")), false},
    {"request_timeout", std::make_exception_ptr(ApiError(408, "timeout")), false},
    {"no_connection", std::make_exception_ptr(TransportError("refused")), false},
    {"time_out", std::make_exception_ptr(TimeoutError("slow")), false},
    {"unreadable_answer", std::make_exception_ptr(FormatError("guild_id", "missing")), true},
};

class Refusals : public testing::TestWithParam<DefiniteCase> {};

TEST_P(Refusals, AreKeptOnlyWhenDefinite)
{
    EXPECT_EQ(InvitePreviews::isDefinite(GetParam().failure), GetParam().definite);
}

INSTANTIATE_TEST_SUITE_P(VoiceInvite, Refusals, testing::ValuesIn(kDefinite), CaseName());

// Friends: Ann online, Bob offline, Cat in channel 103, dan online (lower-cased order), a
// pending request that is no friend.
const QByteArray kFriends =
    R"("relationships":[)"
    R"({"account_id":"4","username":"bobby","display_name":"Bob","kind":"friend"},)"
    R"({"account_id":"5","username":"cat","display_name":"Cat","kind":"friend"},)"
    R"({"account_id":"6","username":"dan","display_name":"dan","kind":"friend"},)"
    R"({"account_id":"7","username":"eve","display_name":"Eve","kind":"incoming"},)"
    R"({"account_id":"3","username":"ann","display_name":"Ann","kind":"friend"}],)"
    R"("presences":[{"account_id":"3","status":"online"},{"account_id":"5","status":"online"},)"
    R"({"account_id":"6","status":"idle"}])";

// Guild 10 with a text channel 101 and a voice channel 103, where account 5, Cat, already sits.
// The JSON is joined by hand, so the comma between the channels has to be written out.
QByteArray guildWithVoiceState()
{
    return R"({"guild":{"id":"10","name":"Server 10","owner_id":"9"},"member_count":3,"permissions":["invite"],"channels":[)"
           + channelJson("101", "text", 0) + "," + channelJson("103", "voice", 1)
           + R"(],"voice_states":[{"guild_id":"10","account_id":"5","channel_id":"103"}]})";
}

class VoiceInviteTest : public VoicePanelsFixture
{
protected:
    void readyWithFriends() { ready(readyJson({guildWithVoiceState()}, kFriends)); }

    // Marks friends already in the channel with a star, so one list comparison checks order and
    // flag together.
    static QStringList order(const QList<InviteFriend> &friends)
    {
        QStringList out;
        for (const InviteFriend &each : friends)
            out << each.member.displayName + (each.inChannel ? "*" : "");
        return out;
    }

    // Returns a copy. The lookup result is used unchecked, so a ready with channel 103 must come
    // first.
    Channel voiceChannel() const { return *store->channelById("103"); }

    // A code no other test of this process has asked about: the previews are kept per process.
    static QString freshCode() { return "C" + QUuid::createUuid().toString(QUuid::Id128).left(12); }

    // Gives an empty text while the window has no snack bars, so it can be polled before the first
    // toast.
    QString toastIn(QWidget *window) const
    {
        const SnackBars *bars = SnackBars::find(window);
        return bars ? bars->shownText() : QString();
    }
};

TEST_F(VoiceInviteTest, FriendsComeOnlineFirstThenOfflineThenInTheChannel)
{
    readyWithFriends();
    // An idle friend counts as online, which puts dan beside Ann, ahead of Bob. Cat is online too
    // but comes last for being in the channel already.
    EXPECT_EQ(order(inviteFriends(*store, "103", {})), (QStringList{"Ann", "dan", "Bob", "Cat*"}));
    // The query is trimmed and compared without regard to capitals.
    EXPECT_EQ(order(inviteFriends(*store, "103", "  BOB")), QStringList{"Bob"});
    // Filtering keeps the three groups in order, so Cat stays last.
    EXPECT_EQ(order(inviteFriends(*store, "103", "a")), (QStringList{"Ann", "dan", "Cat*"}));
    // Eve's request is still incoming, so even her exact name finds nobody.
    EXPECT_TRUE(inviteFriends(*store, "103", "eve").isEmpty());
}

TEST_F(VoiceInviteTest, TheDialogCopiesForTwoSecondsAndSendsOnce)
{
    readyWithFriends();
    backend.on("POST", "/api/v1/guilds/10/invites",
               FakeReply::json(200, R"({"code":"Vc1","inviter_id":"1","max_uses":0})"));
    QWidget window;
    window.resize(900, 700);
    window.show();
    VoiceInviteDialog dialog(*store, "10", voiceChannel(), false, nullptr, &window);
    EXPECT_EQ(dialog.title(), "Invite friends to “c103”");
    // Checked before the event loop has run: with no invite yet there is nothing to copy.
    EXPECT_FALSE(dialog.copyButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return dialog.invite().has_value(); }));
    const QString link = store->admin().inviteLink("Vc1");
    EXPECT_EQ(dialog.linkShown(), bareLink(link));
    // The request asks for a week, but the fake answer carries no expiry. The words therefore come
    // from the invite the server returned and not from what was asked for.
    EXPECT_EQ(dialog.termsShown(), "Never expires, no limit on joins.");
    // The body is compared byte for byte, so the order of the keys counts as well. 604800 seconds
    // are 7 x 86400, one week.
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/guilds/10/invites")[0].body,
              R"({"ttl_seconds":604800,"max_uses":0,"channel_id":"103"})");

    dialog.copyButton()->click();
    // The clipboard receives the whole link with its scheme, though the dialog shows it without.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    EXPECT_EQ(dialog.copyButton()->text(), "Copied");
    // The label returns by itself after real time has passed, so the limit of waitUntil() must be
    // longer than the two seconds.
    ASSERT_TRUE(waitUntil([&] { return dialog.copyButton()->text() == "Copy"; }));

    // The friend in the channel has no button; Ann's sends the link once and turns to "Sent".
    const QList<FriendRow *> rows = dialog.rows();
    // Four friends in the order checked above; Eve is left out.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3]->inviteButton(), nullptr);
    // Sending takes two steps, opening the private channel with Ann and posting into it. Both
    // answers must be in place before the click.
    backend.on("POST", "/api/v1/private-channels", FakeReply::json(200, conversationJson("350", "0", kMe + "," + memberJson("3", "Ann"))));
    backend.on("POST", "/api/v1/channels/350/messages", FakeReply::json(200, messageJson("600", "350", "1")));
    rows[0]->inviteButton()->click();
    ASSERT_TRUE(waitUntil([&] {
        // The rows are fetched again on each try, since the dialog may replace them after sending
        // and the earlier list is then out of date.
        const QList<FriendRow *> now = dialog.rows();
        return !now.isEmpty() && now[0]->accountId() == "3" && now[0]->inviteButton() == nullptr;
    }));
    const QList<FakeRequest> posts = backend.requestsTo("POST", "/api/v1/channels/350/messages");
    // Exactly one message may go out, even though the row was redrawn in between.
    ASSERT_EQ(posts.size(), 1);
    EXPECT_TRUE(posts[0].body.contains(link.toUtf8()));
}

TEST_F(VoiceInviteTest, AFailedCreateShowsItsSentenceAndKeepsCopyOff)
{
    // The account has no friends here, which changes the title and leaves the dialog without a
    // search field, as the last check shows.
    ready(readyJson({guildWithVoiceState()}, R"("relationships":[])"));
    backend.on("POST", "/api/v1/guilds/10/invites", FakeReply::json(403, R"({"error":"missing_access"})"));
    VoiceInviteDialog dialog(*store, "10", voiceChannel(), false);
    EXPECT_EQ(dialog.title(), "Invite to “c103”");
    // The error sentence takes the place of the link, so any text there means the failed request
    // has come back.
    ASSERT_TRUE(waitUntil([&] { return !dialog.linkShown().isEmpty(); }));
    EXPECT_FALSE(dialog.copyButton()->isEnabled());
    EXPECT_TRUE(dialog.termsShown().isEmpty());
    EXPECT_EQ(dialog.search(), nullptr);
}

TEST_F(VoiceInviteTest, CopyChannelLinkMakesAFreshCodeEachTime)
{
    readyWithFriends();
    backend.on("POST", "/api/v1/guilds/10/invites", FakeReply::json(200, R"({"code":"L1","inviter_id":"1"})"));
    QWidget window;
    window.resize(800, 600);
    window.show();
    // The task is run to its end, so clipboard and toast can be read right after.
    runTask(copyChannelLink(&window, *store, "10", "103"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), store->admin().inviteLink("L1"));
    EXPECT_EQ(toastIn(&window), "Link copied");
    runTask(copyChannelLink(&window, *store, "10", "103"));
    // Both answers carry the same code, so only the number of requests shows that the second call
    // did not reuse the first invite.
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/guilds/10/invites").size(), 2);
}

TEST_F(VoiceInviteTest, APassingFailureIsAskedAgainAndADefiniteOneIsKept)
{
    readyWithFriends();
    // The cache outlives this test and serves others in the process, hence the fresh codes below.
    InvitePreviews &previews = InvitePreviews::shared();
    const QString passing = freshCode();
    const QByteArray path = "/api/v1/invites/" + passing.toUtf8();
    // The single answer is used up by the first request, and the lasting one below then serves the
    // second.
    backend.once("GET", path, FakeReply::json(503, R"({"error":"unavailable"})"));
    backend.on("GET", path, FakeReply::json(200, R"({"guild_id":"10","guild_name":"Server 10","member_count":3})"));
    // The spy is connected before the first question, so the signal cannot be missed.
    QSignalSpy failed(&previews, &InvitePreviews::failedForNow);
    // Asking returns at once with the state known so far and starts the request in the background.
    EXPECT_EQ(previews.ask(*store, passing).state, InvitePreviews::State::Loading);
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    // Nothing is kept of it: the next look asks again.
    EXPECT_EQ(previews.ask(*store, passing).state, InvitePreviews::State::Loading);
    // Polling calls ask() many times, but a question under way or answered must not start another
    // request. The count of two below proves it: one failed and one succeeded.
    ASSERT_TRUE(waitUntil([&] { return previews.ask(*store, passing).state == InvitePreviews::State::Live; }));
    EXPECT_EQ(backend.requestsTo("GET", path).size(), 2);

    const QString gone = freshCode();
    const QByteArray gonePath = "/api/v1/invites/" + gone.toUtf8();
    backend.on("GET", gonePath, FakeReply::json(404, R"({"error":"unknown_invite"})"));
    previews.ask(*store, gone);
    ASSERT_TRUE(waitUntil([&] { return previews.ask(*store, gone).state == InvitePreviews::State::Dead; }));
    // Asked once more after the refusal is known: the answer comes from the cache, and the request
    // count stays at one.
    EXPECT_EQ(previews.ask(*store, gone).state, InvitePreviews::State::Dead);
    EXPECT_EQ(backend.requestsTo("GET", gonePath).size(), 1);
}

// The card's face for each state of a preview, as the chat paints it and the card shows it.
struct FaceCase
{
    const char *name;
    InvitePreviews::State state;
    const char *guildId;                  // of the preview; "10" is a server of ours
    std::optional<QString> channelId;     // none: a server invite
    qint64 channelCount;
    InviteFace::State face;
    const char16_t *header;
    const char16_t *title;
    const char16_t *detail;
    const char16_t *count;
    const char16_t *button;
};

// A live invite differs by two things, whether it names a channel and whether guild 10, our own,
// is meant. Our own server changes the button from joining to opening or entering. With people in
// the channel their number moves into its own field, leaving the detail as the name and a dot;
// with nobody there the detail shows the member count instead.
const FaceCase kFaces[] = {
    {"loading", InvitePreviews::State::Loading, "", std::nullopt, 0, InviteFace::State::Loading, u"INVITE", u"", u"",
     u"", u""},
    {"dead", InvitePreviews::State::Dead, "", std::nullopt, 0, InviteFace::State::Dead, u"INVITE",
     u"This invite no longer works", u"Ask for a new link", u"", u""},
    {"voice_with_people", InvitePreviews::State::Live, "30", "303", 2, InviteFace::State::Live,
     u"INVITED TO A VOICE CHANNEL", u"Lounge", u"Crew ·", u"2 in the channel", u"Join and enter"},
    {"empty_voice_of_ours", InvitePreviews::State::Live, "10", "303", 0, InviteFace::State::Live,
     u"INVITED TO A VOICE CHANNEL", u"Lounge", u"Crew · 21 members", u"", u"Join voice"},
    {"server", InvitePreviews::State::Live, "30", std::nullopt, 0, InviteFace::State::Live, u"INVITED TO A SERVER",
     u"Crew", u"21 members", u"", u"Join"},
    {"server_of_ours", InvitePreviews::State::Live, "10", std::nullopt, 0, InviteFace::State::Live,
     u"INVITED TO A SERVER", u"Crew", u"21 members", u"", u"Open server"},
};

// Needs the fixture's store, because the face depends on whether the guild is among the account's
// own.
class InviteFaces : public VoiceInviteTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(InviteFaces, FollowThePreview)
{
    readyWithFriends();
    const FaceCase &row = GetParam();
    // Loading and dead results carry no preview, so the face must be built without reading one.
    InvitePreviews::Result result{row.state, std::nullopt};
    if (row.state == InvitePreviews::State::Live) {
        InvitePreview preview;
        preview.guildId = row.guildId;
        preview.guildName = QStringLiteral("Crew");
        preview.memberCount = 21;
        preview.channelId = row.channelId;
        // The channel name is set for server invites too. The face must therefore go by the
        // channel id, or those rows would show the channel's name as their title.
        preview.channelName = QStringLiteral("Lounge");
        preview.channelCount = row.channelCount;
        result.preview = preview;
    }
    const InviteFace face = inviteFaceOf(*store, QStringLiteral("abcd"), result, L10nEn::instance());
    EXPECT_EQ(face.code, "abcd");
    EXPECT_EQ(face.state, row.face);
    EXPECT_EQ(face.header, QString::fromUtf16(row.header));
    EXPECT_EQ(face.title, QString::fromUtf16(row.title));
    EXPECT_EQ(face.detail, QString::fromUtf16(row.detail));
    EXPECT_EQ(face.count, QString::fromUtf16(row.count));
    EXPECT_EQ(face.button, QString::fromUtf16(row.button));
    // The voice mark follows the channel id alone, so an empty voice channel still counts as one.
    EXPECT_EQ(face.voice, row.channelId.has_value());
}

INSTANTIATE_TEST_SUITE_P(VoiceInvite, InviteFaces, testing::ValuesIn(kFaces), CaseName());

class FollowTest : public VoiceInviteTest
{
protected:
    // Sets the preview that followInvite() reads first. The channel id is always sent, so these
    // previews are all for a channel.
    void answerPreview(const QString &code, const QByteArray &guildId, const QByteArray &channelId)
    {
        backend.on("GET", "/api/v1/invites/" + code.toUtf8(),
                   FakeReply::json(200, R"({"guild_id":")" + guildId + R"(","guild_name":"G","member_count":2,"channel_id":")"
                                            + channelId + R"("})"));
    }
    // Runs the whole task before returning, so the tests can check the place and the toast
    // straight away.
    void follow(const QString &code)
    {
        runTask(followInvite(&window, *store, &voice, code));
    }
    // Belongs to the test object and stays hidden until a test shows it. As a member of the
    // derived class it is destroyed before the store and engine in the base.
    QWidget window;
};

TEST_F(FollowTest, AcceptingJoinsTheServerAndEntersTheChannel)
{
    // Guild 30 is not in this state, so the account is no member and the invite has to be
    // accepted.
    readyWithFriends();
    const QString code = freshCode();
    answerPreview(code, "30", "303");
    // Accepting is a POST to the same path whose GET gave the preview.
    backend.on("POST", "/api/v1/invites/" + code.toUtf8(), FakeReply::json(200, R"({"guild_id":"30","channel_id":"303"})"));
    // Serves the joined guild with its voice channel, which the store did not know before.
    backend.on("GET", "/api/v1/guilds/30",
               FakeReply::json(200, R"({"guild":{"id":"30","name":"G","owner_id":"9"},"member_count":2,"permissions":[],"channels":[)"
                                        + channelJson("303", "voice", 0) + "]}"));
    backend.on("POST", "/api/v1/channels/303/voice",
               FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:303","can_speak":true})"));
    follow(code);
    EXPECT_EQ(store->place().channelId(), "303");
    // The place is checked at once, but entering the call may still be under way, so it is waited
    // for.
    ASSERT_TRUE(waitUntil([&] { return voice.channelId() == "303"; }));
}

TEST_F(FollowTest, AMemberOpensTheServerAndAFullChannelIsNotJoined)
{
    // Written out here because the shared guild has no limit. One place and account 5 already in
    // it make the channel full.
    ready(readyJson({R"({"guild":{"id":"10","name":"Server 10","owner_id":"9"},"member_count":3,"permissions":[],"channels":[)"
                     R"({"id":"103","name":"c103","kind":"voice","position":0,"voice_limit":1}],)"
                     R"("voice_states":[{"guild_id":"10","account_id":"5","channel_id":"103"}]})"}));
    window.resize(800, 600);
    window.show();
    const QString code = freshCode();
    answerPreview(code, "10", "103");
    follow(code);
    // The full channel stops only the call; the server is opened all the same.
    EXPECT_EQ(store->place().guildId(), "10");
    EXPECT_EQ(toastIn(&window), "The channel is full");
    // A member does not accept the invite again, which could use up one of its joins.
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/invites/" + code.toUtf8()).isEmpty());
    // The limit is noticed from the local state, before the voice server is asked.
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/channels/103/voice").isEmpty());
}

TEST_F(FollowTest, AChannelNotSeenIsClosedAndARefusalToasts)
{
    readyWithFriends();
    window.resize(800, 600);
    window.show();
    const QString hidden = freshCode();
    // Guild 10 is known but has no channel 999, so the preview names a channel this account cannot
    // find.
    answerPreview(hidden, "10", "999");
    follow(hidden);
    EXPECT_EQ(toastIn(&window), "The channel is closed");

    const QString refused = freshCode();
    backend.on("GET", "/api/v1/invites/" + refused.toUtf8(), FakeReply::json(404, R"({"error":"unknown_invite"})"));
    follow(refused);
    // The first toast may still be up, so the second either replaces it or waits in line, and both
    // count. The right half is reached only while the old text shows, so the bars exist there.
    ASSERT_TRUE(waitUntil([&] { return toastIn(&window) != "The channel is closed" || SnackBars::find(&window)->waiting() > 0; }));
}

} // namespace

} // namespace tarvolin
