/*
 * Holds the Russian counterparts of the key-selected texts and hands them to L10n through a single
 * shared object. The keys follow the English tables; a code added only there would show as a bare
 * code in Russian. Small counts have their own wording here, so both owner selections carry
 * choices.
 */
#include "l10n/l10n_ru.h"

namespace tarvolin {

namespace {

// Russian uses collective numerals for small groups of people, which a digit in a pattern cannot
// express. From "7" on the general text applies and gives "У всех 7".
constexpr L10n::Choice kPickOwnersAll[] = {
    {u"2", u"У обоих"},
    {u"3", u"У всех троих"},
    {u"4", u"У всех четверых"},
    {u"5", u"У всех пятерых"},
    {u"6", u"У всех шестерых"},
};

// The same numerals without "all"; "7" falls through to "У 7 человек".
constexpr L10n::Choice kPickOwnersSome[] = {
    {u"2", u"У двоих"},
    {u"3", u"У троих"},
    {u"4", u"У четверых"},
    {u"5", u"У пятерых"},
    {u"6", u"У шестерых"},
};

// The endings in brackets cover both genders, since the lookup receives only the action code and
// knows nothing of who acted.
constexpr L10n::Choice kAuditActions[] = {
    {u"guild_create", u"создал(а) сервер"},
    {u"guild_rename", u"переименовал(а) сервер"},
    {u"guild_about", u"изменил(а) описание"},
    {u"guild_image", u"сменил(а) картинку сервера"},
    {u"guild_owner", u"передал(а) сервер"},
    {u"channel_create", u"создал(а) канал"},
    {u"channel_update", u"изменил(а) канал"},
    {u"channel_delete", u"удалил(а) канал"},
    {u"role_create", u"создал(а) роль"},
    {u"role_update", u"изменил(а) роль"},
    {u"role_delete", u"удалил(а) роль"},
    {u"member_join", u"вошёл(ла)"},
    {u"member_leave", u"вышел(ла)"},
    {u"member_kick", u"исключил(а)"},
    {u"member_ban", u"забанил(а)"},
    {u"member_unban", u"разбанил(а)"},
    {u"member_timeout", u"дал(а) тайм-аут"},
    {u"member_roles", u"изменил(а) роли"},
    {u"invite_create", u"создал(а) приглашение"},
    {u"invite_revoke", u"отозвал(а) приглашение"},
    {u"message_delete", u"удалил(а) сообщение"},
    {u"message_remove", u"убрал(а) сообщение"},
    {u"emoji_create", u"добавил(а) эмодзи"},
    {u"emoji_update", u"переименовал(а) эмодзи"},
    {u"emoji_delete", u"удалил(а) эмодзи"},
    {u"sticker_create", u"добавил(а) стикер"},
    {u"sticker_update", u"изменил(а) стикер"},
    {u"sticker_delete", u"удалил(а) стикер"},
    {u"sound_create", u"добавил(а) звук"},
    {u"sound_update", u"изменил(а) звук"},
    {u"sound_delete", u"удалил(а) звук"},
};

// Static lifetime matters here, as L10n stores a reference to this object rather than a copy. The
// general audit text is the code alone, so an unknown action still shows something.
constexpr L10n::Texts kTexts{
    .language = Language::Russian,
    .pickOwnersAll = {kPickOwnersAll, u"У всех {value}"},
    .pickOwnersSome = {kPickOwnersSome, u"У {value} человек"},
    .auditAction = {kAuditActions, u"{value}"},
};

}  // namespace

L10nRu::L10nRu() : L10n(kTexts) {}

const L10nRu &L10nRu::instance()
{
    // One object serves the whole program; initialization of a local static runs once even if
    // several threads arrive together.
    static const L10nRu texts;
    return texts;
}

} // namespace tarvolin
