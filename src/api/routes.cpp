/*
 * Builds request paths, without host or query. Functions with no parameter return a fixed text.
 * Wire ids go through withIds(), which gives the whole path, or an empty QString when one of the
 * ids is not 1 to 20 digits; the caller gets no other sign of a bad id. Codes, names, emoji and
 * states pass through pathSegment() alone, so they cannot add a segment or a query. The functions
 * share no state and may be called in any order.
 */
#include "api/routes.h"

#include "api/path_segment.h"

namespace tarvolin {

namespace routes {

QString guilds()
{
    return QStringLiteral("/guilds");
}

QString guild(const QString &guildId)
{
    // The path is built before withIds() looks at the id, and dropped if the id fails: "42" gives
    // "/guilds/42", while "", "4a" or a 21-digit text gives an empty path. For an id that passes,
    // pathSegment() changes nothing, since digits are not encoded.
    return withIds({guildId}, QStringLiteral("/guilds/") + pathSegment(guildId));
}

QString guildMembers(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/members"));
}

QString guildExpressions(const QString &guildId)
{
    return withIds({guildId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                  + QStringLiteral("/expressions"));
}

QString guildPicture(const QString &guildId, const QString &kind)
{
    // `kind` is not an id, so only the guild is checked and the kind is just encoded. The wire
    // names of PictureKind give "/guilds/42/pictures/icon" and "/guilds/42/pictures/cover".
    return withIds({guildId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                  + QStringLiteral("/pictures/") + pathSegment(kind));
}

QString guildMembership(const QString &guildId)
{
    return withIds({guildId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                  + QStringLiteral("/membership"));
}

QString guildOwner(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/owner"));
}

QString guildTemplates()
{
    return QStringLiteral("/guild-templates");
}

QString guildExport(const QString &guildId)
{
    // Ends in the singular "/template" beneath one guild; guildTemplates() is a separate top-level
    // path that takes no id.
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/template"));
}

QString roles(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/roles"));
}

QString role(const QString &guildId, const QString &roleId)
{
    // Both ids must pass, or the path is empty. The check looks at the form alone, so two ids
    // given in the wrong order pass it and name another resource: keep the guild first and the
    // role second.
    return withIds({guildId, roleId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                          + QStringLiteral("/roles/") + pathSegment(roleId));
}

QString memberRoles(const QString &guildId, const QString &accountId)
{
    // "/roles" here belongs to one member, while roles() has it directly beneath the guild: guild
    // "42" and account "7" give "/guilds/42/members/7/roles".
    return withIds({guildId, accountId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                             + QStringLiteral("/members/") + pathSegment(accountId)
                                             + QStringLiteral("/roles"));
}

QString kick(const QString &guildId, const QString &accountId)
{
    return withIds({guildId, accountId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                             + QStringLiteral("/members/") + pathSegment(accountId)
                                             + QStringLiteral("/kick"));
}

QString timeout(const QString &guildId, const QString &accountId)
{
    return withIds({guildId, accountId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                             + QStringLiteral("/members/") + pathSegment(accountId)
                                             + QStringLiteral("/timeout"));
}

QString guildChannels(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/channels"));
}

QString voiceMember(const QString &guildId, const QString &accountId)
{
    // The account sits beneath "/voice/", not beneath "/members/" as in kick() and timeout().
    return withIds({guildId, accountId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                             + QStringLiteral("/voice/") + pathSegment(accountId));
}

QString guildInvites(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/invites"));
}

QString bans(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/bans"));
}

QString ban(const QString &guildId, const QString &accountId)
{
    // Extends the path of bans() by the account: guild "42" and account "7" give
    // "/guilds/42/bans/7".
    return withIds({guildId, accountId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                             + QStringLiteral("/bans/") + pathSegment(accountId));
}

QString audit(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/audit"));
}

QString emojis(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/emojis"));
}

QString emoji(const QString &guildId, const QString &emojiId)
{
    // The emoji is named by its wire id here, so an emoji character gives an empty path;
    // reactions() takes its emoji as free text.
    return withIds({guildId, emojiId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                           + QStringLiteral("/emojis/") + pathSegment(emojiId));
}

QString stickers(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/stickers"));
}

QString sticker(const QString &guildId, const QString &stickerId)
{
    return withIds({guildId, stickerId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                             + QStringLiteral("/stickers/")
                                             + pathSegment(stickerId));
}

QString sounds(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/sounds"));
}

QString sound(const QString &guildId, const QString &soundId)
{
    return withIds({guildId, soundId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                           + QStringLiteral("/sounds/") + pathSegment(soundId));
}

QString soundProbe(const QString &guildId)
{
    // "probe" stands where sound() puts an id. As wire ids are digits only, sound() cannot produce
    // this path: "probe" passed to it as `soundId` gives an empty path.
    return withIds({guildId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                  + QStringLiteral("/sounds/probe"));
}

QString guildProfile(const QString &guildId)
{
    return withIds({guildId},
                   QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/profile"));
}

QString guildAvatar(const QString &guildId)
{
    // Starts with the path of guildProfile(), spelled out again, so a change to that prefix has to
    // be made in both.
    return withIds({guildId}, QStringLiteral("/guilds/") + pathSegment(guildId)
                                  + QStringLiteral("/profile/avatar"));
}

QString invite(const QString &code)
{
    // An invite code is not a wire id, so it is encoded but not checked: "a/b" gives
    // "/invites/a%2Fb", still one segment. A code of ".." becomes "%252E%252E", which keeps the
    // path below "/invites".
    return QStringLiteral("/invites/") + pathSegment(code);
}

QString reports()
{
    return QStringLiteral("/reports");
}

QString imageUploads()
{
    return QStringLiteral("/uploads/image");
}

QString channel(const QString &channelId)
{
    return withIds({channelId}, QStringLiteral("/channels/") + pathSegment(channelId));
}

QString voiceJoin(const QString &channelId)
{
    // Goes by the channel alone, with no guild id; voiceMember() goes by guild and account
    // instead.
    return withIds({channelId}, QStringLiteral("/channels/") + pathSegment(channelId)
                                    + QStringLiteral("/voice"));
}

QString channelSound(const QString &channelId, const QString &soundId)
{
    // channelSounds() already gives an empty path for a bad channel id, but the text joined to it
    // would then be "/7" for sound "7". Listing `channelId` here again makes withIds() return the
    // empty path instead.
    return withIds({channelId, soundId},
                   channelSounds(channelId) + QLatin1Char('/') + pathSegment(soundId));
}

QString channelSounds(const QString &channelId)
{
    return withIds({channelId}, QStringLiteral("/channels/") + pathSegment(channelId)
                                    + QStringLiteral("/sounds"));
}

QString messages(const QString &channelId)
{
    return withIds({channelId}, QStringLiteral("/channels/") + pathSegment(channelId)
                                    + QStringLiteral("/messages"));
}

QString message(const QString &channelId, const QString &messageId)
{
    // reactions(), reaction() and forward() spell out this path as their beginning rather than
    // calling message(), so a change here does not reach them.
    return withIds({channelId, messageId}, QStringLiteral("/channels/") + pathSegment(channelId)
                                               + QStringLiteral("/messages/")
                                               + pathSegment(messageId));
}

QString reactions(const QString &channelId, const QString &messageId, const QString &emoji)
{
    // Only the two ids are checked. The emoji may be any text and is encoded from its UTF-8 bytes,
    // so a thumbs-up (U+1F44D) becomes "%F0%9F%91%8D".
    return withIds({channelId, messageId},
                   QStringLiteral("/channels/") + pathSegment(channelId)
                       + QStringLiteral("/messages/") + pathSegment(messageId)
                       + QStringLiteral("/reactions/") + pathSegment(emoji));
}

QString reaction(const QString &channelId, const QString &messageId, const QString &emoji,
                 const QString &accountId)
{
    // The path of reactions() with one account added. The account is checked too, so a bad
    // `accountId` empties the whole path rather than shortening it to the one of reactions().
    return withIds({channelId, messageId, accountId},
                   QStringLiteral("/channels/") + pathSegment(channelId)
                       + QStringLiteral("/messages/") + pathSegment(messageId)
                       + QStringLiteral("/reactions/") + pathSegment(emoji) + QStringLiteral("/")
                       + pathSegment(accountId));
}

QString forward(const QString &channelId, const QString &messageId)
{
    return withIds({channelId, messageId}, QStringLiteral("/channels/") + pathSegment(channelId)
                                               + QStringLiteral("/messages/")
                                               + pathSegment(messageId)
                                               + QStringLiteral("/forward"));
}

QString pins(const QString &channelId)
{
    return withIds({channelId},
                   QStringLiteral("/channels/") + pathSegment(channelId) + QStringLiteral("/pins"));
}

QString pin(const QString &channelId, const QString &messageId)
{
    return withIds({channelId, messageId}, QStringLiteral("/channels/") + pathSegment(channelId)
                                               + QStringLiteral("/pins/") + pathSegment(messageId));
}

QString readMark(const QString &channelId)
{
    return withIds({channelId},
                   QStringLiteral("/channels/") + pathSegment(channelId) + QStringLiteral("/read"));
}

QString attachments(const QString &channelId)
{
    return withIds({channelId}, QStringLiteral("/channels/") + pathSegment(channelId)
                                    + QStringLiteral("/attachments"));
}

QString search()
{
    return QStringLiteral("/search");
}

QString person(const QString &accountId)
{
    return withIds({accountId}, QStringLiteral("/people/") + pathSegment(accountId));
}

QString relationships()
{
    return QStringLiteral("/relationships");
}

QString relationship(const QString &accountId)
{
    return withIds({accountId}, QStringLiteral("/relationships/") + pathSegment(accountId));
}

QString privateChannels()
{
    return QStringLiteral("/private-channels");
}

QString privateChannel(const QString &channelId)
{
    // withIds() checks the form alone, so it cannot tell whether the id belongs to a private
    // channel; channel() accepts the same id beneath "/channels/".
    return withIds({channelId}, QStringLiteral("/private-channels/") + pathSegment(channelId));
}

QString messageRequest(const QString &channelId)
{
    return withIds({channelId}, QStringLiteral("/private-channels/") + pathSegment(channelId)
                                    + QStringLiteral("/request"));
}

QString groupMember(const QString &channelId, const QString &accountId)
{
    // Both ids are checked, so an empty `accountId` gives an empty path and not
    // "/private-channels/5/members/".
    return withIds({channelId, accountId},
                   QStringLiteral("/private-channels/") + pathSegment(channelId)
                       + QStringLiteral("/members/") + pathSegment(accountId));
}

QString groupOwner(const QString &channelId)
{
    return withIds({channelId}, QStringLiteral("/private-channels/") + pathSegment(channelId)
                                    + QStringLiteral("/owner"));
}

QString groupIcon(const QString &channelId)
{
    return withIds({channelId}, QStringLiteral("/private-channels/") + pathSegment(channelId)
                                    + QStringLiteral("/icon"));
}

QString me()
{
    return QStringLiteral("/me");
}

QString presence()
{
    return QStringLiteral("/me/presence");
}

QString avatar()
{
    return QStringLiteral("/me/avatar");
}

QString showcase()
{
    return QStringLiteral("/me/showcase");
}

QString privacy()
{
    return QStringLiteral("/me/privacy");
}

QString intro()
{
    return QStringLiteral("/me/intro");
}

QString notifySetting(const QString &targetId)
{
    // The target must have the form of a wire id, but the path carries nothing about its kind:
    // "42" gives "/me/notifications/42" whatever it stands for.
    return withIds({targetId}, QStringLiteral("/me/notifications/") + pathSegment(targetId));
}

QString sessions()
{
    return QStringLiteral("/me/sessions");
}

QString session(const QString &sessionId)
{
    // This id is not held to the digit form, only encoded, so letters and dashes pass unchanged:
    // "a-1" gives "/me/sessions/a-1".
    return QStringLiteral("/me/sessions/") + pathSegment(sessionId);
}

QString archive()
{
    return QStringLiteral("/me/archive");
}

QString discord()
{
    // Beneath "/me"; signInDiscord() has the same ending beneath "/auth", so the two are not
    // interchangeable.
    return QStringLiteral("/me/discord");
}

QString discordState(const QString &state)
{
    // The state is free text: "a/b?c" gives "/auth/discord/a%2Fb%3Fc", so neither sign starts a
    // new segment or a query. signInDiscord() gives the same path without the state.
    return QStringLiteral("/auth/discord/") + pathSegment(state);
}

QString signInCode()
{
    return QStringLiteral("/auth/code");
}

QString signInVerify()
{
    return QStringLiteral("/auth/verify");
}

QString signUp()
{
    return QStringLiteral("/auth/signup");
}

QString signInDiscord()
{
    return QStringLiteral("/auth/discord");
}

QString signOut()
{
    return QStringLiteral("/auth/logout");
}

QString deletion()
{
    return QStringLiteral("/me/deletion");
}

QString username(const QString &name)
{
    // A name is encoded rather than refused, so one with letters outside ASCII still gives a path:
    // "é" becomes "%C3%A9".
    return QStringLiteral("/usernames/") + pathSegment(name);
}

QString gameCards()
{
    return QStringLiteral("/game-cards");
}

QString partners()
{
    return QStringLiteral("/partners");
}

QString partnersPreview()
{
    return QStringLiteral("/partners/preview");
}

QString partnersPlayer()
{
    return QStringLiteral("/partners/player");
}

QString partnersGames()
{
    return QStringLiteral("/partners/games");
}

QString matchInteractions()
{
    return QStringLiteral("/match/interactions");
}

QString matchInteraction(const QString &tail)
{
    // `tail` is joined as it stands, so it may span several segments: "a/b" gives
    // "/match/interactions/a/b".
    return matchInteractions() + u'/' + tail;
}

QString matchComments()
{
    return QStringLiteral("/match/comments");
}

QString matchComment(const QString &commentId)
{
    // matchComments() is a fixed text, so only a bad id can empty this path.
    return withIds({commentId}, matchComments() + u'/' + pathSegment(commentId));
}

QString matchCommentReports(const QString &commentId)
{
    // matchComment() is empty for a bad id, which would leave just "/reports", the path of
    // reports(). Checking `commentId` again here gives the empty path instead, so such a call
    // cannot end up at that other resource.
    return withIds({commentId}, matchComment(commentId) + QStringLiteral("/reports"));
}

} // namespace routes

} // namespace tarvolin
