// Every REST path the store asks for, with ids that would change the path if they went in raw.
#include "api/routes.h"

#include "support/qt_printers.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

// One built path and what it must look like. Another test file has a struct of this name with
// other fields; the unnamed namespace keeps the two apart when both are linked into one program.
struct RouteCase
{
    const char *name;
    // Filled in by calling the path function while the table is initialised, so those calls happen
    // before any test starts.
    QString path;
    // UTF-8 text with the escapes written out, in upper-case hex. For example "👍/" is the four
    // bytes F0 9F 91 8D and a slash, so it becomes %F0%9F%91%8D%2F.
    const char *expected;
};

// An id with "/" stays one segment, "%" is never read as an escape, a lone "." or ".." is no
// dot segment, and "?" and "#" start no query or fragment.
const RouteCase kRoutes[] = {
    {"guilds", routes::guilds(), "/guilds"},
    {"guild", routes::guild("12"), "/guilds/12"},
    {"guildMembers", routes::guildMembers("12"), "/guilds/12/members"},
    {"guildExpressions", routes::guildExpressions("12"), "/guilds/12/expressions"},
    {"guildPicture", routes::guildPicture("12", "icon%"), "/guilds/12/pictures/icon%25"},
    {"guildMembership", routes::guildMembership("12"), "/guilds/12/membership"},
    {"guildOwner", routes::guildOwner("12"), "/guilds/12/owner"},
    {"guildTemplates", routes::guildTemplates(), "/guild-templates"},
    {"guildExport", routes::guildExport("12"), "/guilds/12/template"},
    {"roles", routes::roles("12"), "/guilds/12/roles"},
    {"role", routes::role("12", "78"), "/guilds/12/roles/78"},
    {"memberRoles", routes::memberRoles("12", "34"), "/guilds/12/members/34/roles"},
    {"kick", routes::kick("12", "34"), "/guilds/12/members/34/kick"},
    {"timeout", routes::timeout("12", "34"), "/guilds/12/members/34/timeout"},
    {"guildChannels", routes::guildChannels("12"), "/guilds/12/channels"},
    {"voiceMember", routes::voiceMember("12", "34"), "/guilds/12/voice/34"},
    {"voiceJoin", routes::voiceJoin("7"), "/channels/7/voice"},
    {"guildInvites", routes::guildInvites("12"), "/guilds/12/invites"},
    {"bans", routes::bans("12"), "/guilds/12/bans"},
    {"ban", routes::ban("12", "34"), "/guilds/12/bans/34"},
    {"audit", routes::audit("12"), "/guilds/12/audit"},
    {"emojis", routes::emojis("12"), "/guilds/12/emojis"},
    {"emoji", routes::emoji("12", "90"), "/guilds/12/emojis/90"},
    {"stickers", routes::stickers("12"), "/guilds/12/stickers"},
    {"sticker", routes::sticker("12", "91"), "/guilds/12/stickers/91"},
    {"sounds", routes::sounds("12"), "/guilds/12/sounds"},
    {"sound", routes::sound("12", "92"), "/guilds/12/sounds/92"},
    {"soundProbe", routes::soundProbe("12"), "/guilds/12/sounds/probe"},
    {"guildProfile", routes::guildProfile("12"), "/guilds/12/profile"},
    {"guildAvatar", routes::guildAvatar("12"), "/guilds/12/profile/avatar"},
    {"invite", routes::invite("c/d?x"), "/invites/c%2Fd%3Fx"},
    {"reports", routes::reports(), "/reports"},
    {"imageUploads", routes::imageUploads(), "/uploads/image"},
    {"channel", routes::channel("98"), "/channels/98"},
    {"messages", routes::messages("98"), "/channels/98/messages"},
    {"message", routes::message("98", "56"), "/channels/98/messages/56"},
    {"reactions", routes::reactions("98", "56", "👍/"),
     "/channels/98/messages/56/reactions/%F0%9F%91%8D%2F"},
    {"reaction", routes::reaction("98", "56", "👍/", "34"),
     "/channels/98/messages/56/reactions/%F0%9F%91%8D%2F/34"},
    {"forward", routes::forward("98", "56"), "/channels/98/messages/56/forward"},
    {"pins", routes::pins("98"), "/channels/98/pins"},
    {"pin", routes::pin("98", "56"), "/channels/98/pins/56"},
    {"readMark", routes::readMark("98"), "/channels/98/read"},
    {"attachments", routes::attachments("98"), "/channels/98/attachments"},
    {"search", routes::search(), "/search"},
    {"person", routes::person("34"), "/people/34"},
    {"relationships", routes::relationships(), "/relationships"},
    {"relationship", routes::relationship("34"), "/relationships/34"},
    {"privateChannels", routes::privateChannels(), "/private-channels"},
    {"privateChannel", routes::privateChannel("98"), "/private-channels/98"},
    {"messageRequest", routes::messageRequest("98"), "/private-channels/98/request"},
    {"groupMember", routes::groupMember("98", "34"),
     "/private-channels/98/members/34"},
    {"groupOwner", routes::groupOwner("98"), "/private-channels/98/owner"},
    {"groupIcon", routes::groupIcon("98"), "/private-channels/98/icon"},
    {"me", routes::me(), "/me"},
    {"presence", routes::presence(), "/me/presence"},
    {"avatar", routes::avatar(), "/me/avatar"},
    {"showcase", routes::showcase(), "/me/showcase"},
    {"privacy", routes::privacy(), "/me/privacy"},
    {"intro", routes::intro(), "/me/intro"},
    {"notifySetting", routes::notifySetting("101"), "/me/notifications/101"},
    {"sessions", routes::sessions(), "/me/sessions"},
    {"session", routes::session("."), "/me/sessions/%252E"},
    {"archive", routes::archive(), "/me/archive"},
    {"discord", routes::discord(), "/me/discord"},
    {"discordState", routes::discordState("st%/"), "/auth/discord/st%25%2F"},
    {"signInCode", routes::signInCode(), "/auth/code"},
    {"signInVerify", routes::signInVerify(), "/auth/verify"},
    {"signUp", routes::signUp(), "/auth/signup"},
    {"signInDiscord", routes::signInDiscord(), "/auth/discord"},
    {"signOut", routes::signOut(), "/auth/logout"},
    {"username", routes::username("a/b?"), "/usernames/a%2Fb%3F"},
    {"deletion", routes::deletion(), "/me/deletion"},
};

class Routes : public testing::TestWithParam<RouteCase> {};

// Compares whole paths, so a change in the fixed part fails as surely as a wrong escape. The
// session "." shows why a dot is escaped twice: it becomes %2E, whose percent sign then becomes
// %25, giving %252E. A reader that decodes once is left with %2E and not with a dot segment.
TEST_P(Routes, PutEachIdInOneSegment)
{
    EXPECT_EQ(GetParam().path, QString::fromUtf8(GetParam().expected));
}

// gtest wants names that are unique within the table and made of letters, digits and underscores,
// which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Api, Routes, testing::ValuesIn(kRoutes),
                         CaseName());

// Ids go in only as 1 to 20 ASCII digits; any other id makes the whole path empty, which the Api
// refuses before sending, whichever segment of the path the id takes.
struct IdCase
{
    const char *name;
    // Raw UTF-8 bytes, so that digits outside ASCII can be spelled as escapes and be seen for what
    // they are.
    const char *id;
    // True when the id must appear in a path, false when the path must come out empty.
    bool accepted;
};

// The rule is about length and characters, not about value: 12345678901234567890 has twenty digits
// and passes, although it is above 9223372036854775807, the largest signed 64-bit number. The last
// two rows hold characters that Unicode counts as digits, such as U+FF11 and U+0661.
// QChar::isDigit says yes to them, so a check built on it would let them through.
const IdCase kIds[] = {
    {"one_digit", "0", true},
    {"twenty_digits", "12345678901234567890", true},
    {"empty", "", false},
    {"twenty_one_digits", "123456789012345678901", false},
    {"letter", "12a", false},
    {"sign", "-1", false},
    {"space", " 1", false},
    {"slash", "1/2", false},
    {"dot_dot", "..", false},
    {"full_width_digits", "\xEF\xBC\x91\xEF\xBC\x92", false},
    {"arabic_indic_digits", "\xD9\xA1\xD9\xA2", false},
};

class RouteIds : public testing::TestWithParam<IdCase> {};

// Each bad id is put through a range of path functions, so a function in the list that skips the
// check fails under its own path.
TEST_P(RouteIds, AreDigitsOrRefused)
{
    const QString id = QString::fromUtf8(GetParam().id);
    // A valid id for the other places, so that an empty path can be blamed on the id under test
    // alone.
    const QString good = QStringLiteral("5");
    // Functions with two ids appear once with the tested id in each place, as in timeout(id, good)
    // and timeout(good, id), because a check on just one argument would pass one of them and fail
    // the other. The "x" given to reaction is free text and not bound by the digits rule, so it
    // stays the same in both calls.
    const QStringList paths = {
        routes::guild(id),           routes::role(good, id),         routes::timeout(id, good),
        routes::timeout(good, id),   routes::channelSound(id, good), routes::channelSound(good, id),
        routes::reaction(good, id, QStringLiteral("x"), good),
        routes::reaction(good, good, QStringLiteral("x"), id),
        routes::person(id),          routes::notifySetting(id),      routes::groupMember(id, good),
    };
    // A refused id must leave nothing at all: a cut-off path such as "/guilds/" would not be empty
    // and so fails here. An accepted id must leave something; what it looks like is the business
    // of the table above. The path is printed on failure, as the loop itself does not tell which
    // function gave it.
    for (const QString &path : paths)
        EXPECT_EQ(path.isEmpty(), !GetParam().accepted) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Api, RouteIds, testing::ValuesIn(kIds), CaseName());

} // namespace

} // namespace tarvolin
