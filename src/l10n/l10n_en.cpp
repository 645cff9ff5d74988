#include "l10n/l10n_en.h"

namespace {

constexpr L10n::Choice kPickOwnersAll[] = {
    {u"2", u"Both have it"},
};

constexpr L10n::Choice kAuditActions[] = {
    {u"guild_create", u"created the server"},
    {u"guild_rename", u"renamed the server"},
    {u"guild_about", u"changed the description"},
    {u"guild_image", u"changed a server picture"},
    {u"guild_owner", u"handed the server over"},
    {u"channel_create", u"created a channel"},
    {u"channel_update", u"changed a channel"},
    {u"channel_delete", u"deleted a channel"},
    {u"role_create", u"created a role"},
    {u"role_update", u"changed a role"},
    {u"role_delete", u"deleted a role"},
    {u"member_join", u"joined"},
    {u"member_leave", u"left"},
    {u"member_kick", u"kicked"},
    {u"member_ban", u"banned"},
    {u"member_unban", u"unbanned"},
    {u"member_timeout", u"timed out"},
    {u"member_roles", u"changed roles of"},
    {u"invite_create", u"created an invite"},
    {u"invite_revoke", u"revoked an invite"},
    {u"message_delete", u"deleted a message by"},
    {u"message_remove", u"removed a message by"},
    {u"emoji_create", u"added an emoji"},
    {u"emoji_update", u"renamed an emoji"},
    {u"emoji_delete", u"deleted an emoji"},
    {u"sticker_create", u"added a sticker"},
    {u"sticker_update", u"changed a sticker"},
    {u"sticker_delete", u"deleted a sticker"},
    {u"sound_create", u"added a sound"},
    {u"sound_update", u"changed a sound"},
    {u"sound_delete", u"deleted a sound"},
};

constexpr L10n::Texts kTexts{
    .localeName = u"en",
    .allGamesCount = {.one = u"{n} game · in common: {m}", .other = u"{n} games · in common: {m}"},
    .draftFilesBody = {.one = u"The text stays as a draft, the file in the field does not.", .other = u"The text stays as a draft, the {n} files in the field do not."},
    .excludedValue = {.one = u"{n} person", .other = u"{n} people"},
    .findArrived = {.one = u"{n} new team", .other = u"{n} new teams"},
    .findFound = {.one = u"{n} team", .other = u"{n} teams"},
    .findShow = {.zero = u"No teams", .one = u"Show {n} team", .other = u"Show {n} teams"},
    .forwardTo = {.one = u"Forward to {n} chat", .other = u"Forward to {n} chats"},
    .forwardedTo = {.one = u"Forwarded to {n} chat", .other = u"Forwarded to {n} chats"},
    .gameFriendsCount = {.one = u"{n} friend", .other = u"{n} friends"},
    .libraryCommonSub = {.one = u"{n} game you both have", .other = u"{n} games you both have"},
    .libraryGames = {.one = u"{n} game", .other = u"{n} games"},
    .libraryMissing = {.one = u"These are the games the Tarvolin catalog knows. {n} more game will appear once the catalog loads it.", .other = u"These are the games the Tarvolin catalog knows. {n} more games will appear once the catalog loads them."},
    .linkDays = {.one = u"Works for {n} day", .other = u"Works for {n} days"},
    .liveViewers = {.one = u"{n} viewer", .other = u"{n} viewers"},
    .matchCount = {.one = u"{n} thing in common with you", .other = u"{n} things in common with you"},
    .matchGamesValue = {.other = u"{n} games · not the same as pinned in your profile"},
    .mentionsCount = {.one = u"{n} mention", .other = u"{n} mentions"},
    .offerNeed = {.one = u"{game} needs one more player", .other = u"{game} needs {n} more players"},
    .partnerCommon = {.other = u"{n} in common"},
    .relMinutes = {.one = u"{n} minute", .other = u"{n} minutes"},
    .relHours = {.one = u"{n} hour", .other = u"{n} hours"},
    .relDays = {.one = u"{n} day", .other = u"{n} days"},
    .relMonths = {.one = u"{n} month", .other = u"{n} months"},
    .relYears = {.one = u"{n} year", .other = u"{n} years"},
    .roleCount = {.one = u"{n} member", .other = u"{n} members"},
    .searchListNeed = {.one = u"{n} more wanted", .other = u"{n} more wanted"},
    .searchMissing = {.zero = u"Everyone is here", .one = u"{n} player short", .other = u"{n} players short"},
    .searchPlayers = {.one = u"{n} player", .other = u"{n} players"},
    .searchStateNeed = {.one = u"looking for {n} more", .other = u"looking for {n} more"},
    .serverChannelsCount = {.one = u"{n} channel", .other = u"{n} channels"},
    .serverOnline = {.other = u"{n} online"},
    .serverRolesCount = {.one = u"{n} role", .other = u"{n} roles"},
    .sessionRooms = {.one = u"{n} room", .other = u"{n} rooms"},
    .sharedFriendsCount = {.one = u"1 shared friend", .other = u"{n} shared friends"},
    .sharedServersCount = {.one = u"1 shared server", .other = u"{n} shared servers"},
    .teamTaken = {.one = u"{n} place taken", .other = u"{n} places taken"},
    .wishesValuedHint = {.zero = u"You may choose nothing. Up to six.", .one = u"{n} of six chosen.", .other = u"{n} of six chosen."},
    .pickOwnersAll = {kPickOwnersAll, u"All {value} have it"},
    .pickOwnersSome = {{}, u"{value} have it"},
    .auditAction = {kAuditActions, u"did {value}"},
};

}  // namespace

L10nEn::L10nEn() : L10n(kTexts) {}

const L10nEn &L10nEn::instance()
{
    static const L10nEn texts;
    return texts;
}
