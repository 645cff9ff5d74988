/*
 * Holds the English texts that are chosen by exact key and hands them to L10n through a single
 * shared object. The tables are compile-time constants; kTexts ties them to their general texts,
 * and the constructor passes it to the base class. Lookups then run in L10n::select.
 */
#include "l10n/l10n_en.h"

namespace tarvolin {

namespace {

constexpr L10n::Choice kPickOwnersAll[] = {
    {u"2", u"Both have it"},
};

// Keys are written with "_" because callers replace the dots of an action code before the lookup;
// a key with a dot would not match such a code.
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

// L10n keeps a reference to this object and its spans point into the arrays above, so all of them
// need static lifetime. The empty choices of pickOwnersSome send each count to the general text:
// "3" gives "3 have it". An action code without an entry stays visible, as in "did some_code".
constexpr L10n::Texts kTexts{
    .language = Language::English,
    .pickOwnersAll = {kPickOwnersAll, u"All {value} have it"},
    .pickOwnersSome = {{}, u"{value} have it"},
    .auditAction = {kAuditActions, u"did {value}"},
};

}  // namespace

L10nEn::L10nEn() : L10n(kTexts) {}

const L10nEn &L10nEn::instance()
{
    // Built on the first call and kept until the program exits, so references handed out stay
    // valid across language changes.
    static const L10nEn texts;
    return texts;
}

} // namespace tarvolin
