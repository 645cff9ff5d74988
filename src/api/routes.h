// Every REST path the client asks for, each built in one place. Each code or name goes in as
// exactly one path segment and each id only as 1 to 20 ASCII digits, so no outside text can change
// which resource is meant.
#pragma once

#include <QString>

namespace tarvolin {

namespace routes {

QString guilds();
QString guild(const QString &guildId);
QString guildMembers(const QString &guildId);
QString guildExpressions(const QString &guildId);
QString guildPicture(const QString &guildId, const QString &kind);
QString guildMembership(const QString &guildId);
QString guildOwner(const QString &guildId);
QString guildTemplates();
QString guildExport(const QString &guildId);
QString roles(const QString &guildId);
QString role(const QString &guildId, const QString &roleId);
QString memberRoles(const QString &guildId, const QString &accountId);
QString kick(const QString &guildId, const QString &accountId);
QString timeout(const QString &guildId, const QString &accountId);
QString guildChannels(const QString &guildId);
QString voiceMember(const QString &guildId, const QString &accountId);
QString guildInvites(const QString &guildId);
QString bans(const QString &guildId);
QString ban(const QString &guildId, const QString &accountId);
QString audit(const QString &guildId);
QString emojis(const QString &guildId);
QString emoji(const QString &guildId, const QString &emojiId);
QString stickers(const QString &guildId);
QString sticker(const QString &guildId, const QString &stickerId);
QString sounds(const QString &guildId);
QString sound(const QString &guildId, const QString &soundId);
QString soundProbe(const QString &guildId);
QString guildProfile(const QString &guildId);
QString guildAvatar(const QString &guildId);
QString invite(const QString &code);
QString reports();
QString imageUploads();
QString channel(const QString &channelId);
QString messages(const QString &channelId);
QString message(const QString &channelId, const QString &messageId);
QString reactions(const QString &channelId, const QString &messageId, const QString &emoji);
QString reaction(const QString &channelId, const QString &messageId, const QString &emoji,
                 const QString &accountId);
QString forward(const QString &channelId, const QString &messageId);
QString pins(const QString &channelId);
QString pin(const QString &channelId, const QString &messageId);
QString readMark(const QString &channelId);
QString attachments(const QString &channelId);
QString voiceJoin(const QString &channelId);
// The soundboard sounds played in a voice channel: one to play, all to stop.
QString channelSound(const QString &channelId, const QString &soundId);
QString channelSounds(const QString &channelId);
QString search();
QString person(const QString &accountId);
QString relationships();
QString relationship(const QString &accountId);
QString privateChannels();
QString privateChannel(const QString &channelId);
QString messageRequest(const QString &channelId);
QString groupMember(const QString &channelId, const QString &accountId);
QString groupOwner(const QString &channelId);
QString groupIcon(const QString &channelId);
QString me();
QString presence();
QString avatar();
QString showcase();
QString privacy();
QString intro();
QString notifySetting(const QString &targetId);
QString sessions();
QString session(const QString &sessionId);
QString archive();
QString discord();
QString discordState(const QString &state);
QString signInCode();
QString signInVerify();
QString signUp();
QString signInDiscord();
QString signOut();
QString username(const QString &name);
QString deletion();
QString gameCards();
// The game catalog, the account's games and the running-game reports (routes_games.cpp).
QString game(const QString &gameId);
QString gameStorefront(const QString &gameId);
QString gameViewer(const QString &gameId);
QString gameTaxonomy();
QString games();
QString myGames();
QString commonGames(const QString &accountId);
QString profileGame(const QString &gameId);
QString gameRules();
QString gameResolution();
QString myGame();
// An outside account linked to this one; `service` is "steam" or "twitch".
QString linkedAccount(const QString &service);
QString linkAttempts(const QString &service);
QString linkAttempt(const QString &service, const QString &attempt);
QString linkConfirm(const QString &service, const QString &attempt);
QString steamSync();
QString partners();
QString partnersPreview();
QString partnersPlayer();
QString partnersGames();
QString matchInteractions();
// Below the interactions: the write of a part (the game's id, "/" and the part's name).
QString matchInteraction(const QString &tail);
// The public reviews of players, one of them and its reports.
QString matchComments();
QString matchComment(const QString &commentId);
QString matchCommentReports(const QString &commentId);

} // namespace routes

} // namespace tarvolin
