// Every REST path the store asks for, with ids that would change the path if they went in raw.
#include "api/routes.h"

#include "support/qt_printers.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

struct RouteCase
{
    const char *name;
    QString path;
    const char *expected;
};

// An id with "/" stays one segment, "%" is never read as an escape, a lone "." or ".." is no
// dot segment, and "?" and "#" start no query or fragment.
const RouteCase kRoutes[] = {
    {"guilds", routes::guilds(), "/guilds"},
    {"guild", routes::guild("1/2"), "/guilds/1%2F2"},
    {"guildMembers", routes::guildMembers("1/2"), "/guilds/1%2F2/members"},
    {"guildExpressions", routes::guildExpressions("1/2"), "/guilds/1%2F2/expressions"},
    {"guildPicture", routes::guildPicture("1/2", "icon%"), "/guilds/1%2F2/pictures/icon%25"},
    {"guildMembership", routes::guildMembership("1/2"), "/guilds/1%2F2/membership"},
    {"guildOwner", routes::guildOwner("1/2"), "/guilds/1%2F2/owner"},
    {"guildTemplates", routes::guildTemplates(), "/guild-templates"},
    {"guildExport", routes::guildExport("1/2"), "/guilds/1%2F2/template"},
    {"roles", routes::roles("1/2"), "/guilds/1%2F2/roles"},
    {"role", routes::role("1/2", "r/1"), "/guilds/1%2F2/roles/r%2F1"},
    {"memberRoles", routes::memberRoles("1/2", "a%2F"), "/guilds/1%2F2/members/a%252F/roles"},
    {"kick", routes::kick("1/2", "a%2F"), "/guilds/1%2F2/members/a%252F/kick"},
    {"timeout", routes::timeout("1/2", "a%2F"), "/guilds/1%2F2/members/a%252F/timeout"},
    {"guildChannels", routes::guildChannels("1/2"), "/guilds/1%2F2/channels"},
    {"voiceMember", routes::voiceMember("1/2", "a%2F"), "/guilds/1%2F2/voice/a%252F"},
    {"voiceJoin", routes::voiceJoin("7/.."), "/channels/7%2F../voice"},
    {"guildInvites", routes::guildInvites("1/2"), "/guilds/1%2F2/invites"},
    {"bans", routes::bans("1/2"), "/guilds/1%2F2/bans"},
    {"ban", routes::ban("1/2", "a%2F"), "/guilds/1%2F2/bans/a%252F"},
    {"audit", routes::audit("1/2"), "/guilds/1%2F2/audit"},
    {"emojis", routes::emojis("1/2"), "/guilds/1%2F2/emojis"},
    {"emoji", routes::emoji("1/2", "e/%"), "/guilds/1%2F2/emojis/e%2F%25"},
    {"stickers", routes::stickers("1/2"), "/guilds/1%2F2/stickers"},
    {"sticker", routes::sticker("1/2", "s/.."), "/guilds/1%2F2/stickers/s%2F.."},
    {"sounds", routes::sounds("1/2"), "/guilds/1%2F2/sounds"},
    {"sound", routes::sound("1/2", ".."), "/guilds/1%2F2/sounds/%252E%252E"},
    {"soundProbe", routes::soundProbe("1/2"), "/guilds/1%2F2/sounds/probe"},
    {"guildProfile", routes::guildProfile("1/2"), "/guilds/1%2F2/profile"},
    {"guildAvatar", routes::guildAvatar("1/2"), "/guilds/1%2F2/profile/avatar"},
    {"invite", routes::invite("c/d?x"), "/invites/c%2Fd%3Fx"},
    {"reports", routes::reports(), "/reports"},
    {"imageUploads", routes::imageUploads(), "/uploads/image"},
    {"channel", routes::channel("9/../8"), "/channels/9%2F..%2F8"},
    {"messages", routes::messages("9/../8"), "/channels/9%2F..%2F8/messages"},
    {"message", routes::message("9/../8", "m%"), "/channels/9%2F..%2F8/messages/m%25"},
    {"reactions", routes::reactions("9/../8", "m%", "👍/"),
     "/channels/9%2F..%2F8/messages/m%25/reactions/%F0%9F%91%8D%2F"},
    {"reaction", routes::reaction("9/../8", "m%", "👍/", "a%2F"),
     "/channels/9%2F..%2F8/messages/m%25/reactions/%F0%9F%91%8D%2F/a%252F"},
    {"forward", routes::forward("9/../8", "m%"), "/channels/9%2F..%2F8/messages/m%25/forward"},
    {"pins", routes::pins("9/../8"), "/channels/9%2F..%2F8/pins"},
    {"pin", routes::pin("9/../8", "m%"), "/channels/9%2F..%2F8/pins/m%25"},
    {"readMark", routes::readMark("9/../8"), "/channels/9%2F..%2F8/read"},
    {"attachments", routes::attachments("9/../8"), "/channels/9%2F..%2F8/attachments"},
    {"search", routes::search(), "/search"},
    {"person", routes::person("a%2F"), "/people/a%252F"},
    {"relationships", routes::relationships(), "/relationships"},
    {"relationship", routes::relationship("a%2F"), "/relationships/a%252F"},
    {"privateChannels", routes::privateChannels(), "/private-channels"},
    {"privateChannel", routes::privateChannel("9/../8"), "/private-channels/9%2F..%2F8"},
    {"messageRequest", routes::messageRequest("9/../8"), "/private-channels/9%2F..%2F8/request"},
    {"groupMember", routes::groupMember("9/../8", "a%2F"),
     "/private-channels/9%2F..%2F8/members/a%252F"},
    {"groupOwner", routes::groupOwner("9/../8"), "/private-channels/9%2F..%2F8/owner"},
    {"groupIcon", routes::groupIcon("9/../8"), "/private-channels/9%2F..%2F8/icon"},
    {"me", routes::me(), "/me"},
    {"presence", routes::presence(), "/me/presence"},
    {"avatar", routes::avatar(), "/me/avatar"},
    {"showcase", routes::showcase(), "/me/showcase"},
    {"privacy", routes::privacy(), "/me/privacy"},
    {"intro", routes::intro(), "/me/intro"},
    {"notifySetting", routes::notifySetting("t#1"), "/me/notifications/t%231"},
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

TEST_P(Routes, PutEachIdInOneSegment)
{
    EXPECT_EQ(GetParam().path, QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Api, Routes, testing::ValuesIn(kRoutes),
                         CaseName());

} // namespace

} // namespace tarvolin
