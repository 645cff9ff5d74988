#include "l10n/l10n_ru.h"

namespace {

constexpr L10n::Choice kPickOwnersAll[] = {
    {u"2", u"У обоих"},
    {u"3", u"У всех троих"},
    {u"4", u"У всех четверых"},
    {u"5", u"У всех пятерых"},
    {u"6", u"У всех шестерых"},
};

constexpr L10n::Choice kPickOwnersSome[] = {
    {u"2", u"У двоих"},
    {u"3", u"У троих"},
    {u"4", u"У четверых"},
    {u"5", u"У пятерых"},
    {u"6", u"У шестерых"},
};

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

constexpr L10n::Texts kTexts{
    .localeName = u"ru",
    .allGamesCount = {.one = u"{n} игра · общих: {m}", .few = u"{n} игры · общих: {m}", .other = u"{n} игр · общих: {m}"},
    .draftFilesBody = {.one = u"Текст сохранится как черновик, а {n} файл в поле ввода — нет.", .few = u"Текст сохранится как черновик, а {n} файла в поле ввода — нет.", .other = u"Текст сохранится как черновик, а {n} файлов в поле ввода — нет."},
    .excludedValue = {.one = u"{n} человек", .few = u"{n} человека", .other = u"{n} человек"},
    .findArrived = {.one = u"Появилась {n} новая команда", .few = u"Появились {n} новые команды", .other = u"Появилось {n} новых команд"},
    .findFound = {.one = u"{n} команда", .few = u"{n} команды", .other = u"{n} команд"},
    .findShow = {.zero = u"Нет команд", .one = u"Показать {n} команду", .few = u"Показать {n} команды", .other = u"Показать {n} команд"},
    .forwardTo = {.one = u"Переслать в {n} чат", .few = u"Переслать в {n} чата", .many = u"Переслать в {n} чатов", .other = u"Переслать в {n} чата"},
    .forwardedTo = {.one = u"Переслано в {n} чат", .few = u"Переслано в {n} чата", .many = u"Переслано в {n} чатов", .other = u"Переслано в {n} чата"},
    .gameFriendsCount = {.one = u"{n} друг", .few = u"{n} друга", .other = u"{n} друзей"},
    .libraryCommonSub = {.one = u"{n} игра есть у вас обоих", .few = u"{n} игры есть у вас обоих", .other = u"{n} игр есть у вас обоих"},
    .libraryGames = {.one = u"{n} игра", .few = u"{n} игры", .other = u"{n} игр"},
    .libraryMissing = {.one = u"Здесь игры, которые знает каталог Tarvolin. Ещё {n} игра появится, когда каталог её загрузит.", .few = u"Здесь игры, которые знает каталог Tarvolin. Ещё {n} игры появятся, когда каталог их загрузит.", .other = u"Здесь игры, которые знает каталог Tarvolin. Ещё {n} игр появятся, когда каталог их загрузит."},
    .linkDays = {.one = u"Действует {n} день", .few = u"Действует {n} дня", .many = u"Действует {n} дней", .other = u"Действует {n} дня"},
    .liveViewers = {.one = u"{n} зритель", .few = u"{n} зрителя", .other = u"{n} зрителей"},
    .matchCount = {.one = u"{n} совпадение с вами", .few = u"{n} совпадения с вами", .other = u"{n} совпадений с вами"},
    .matchGamesValue = {.one = u"{n} игра · не то же, что закреплённые в профиле", .few = u"{n} игры · не то же, что закреплённые в профиле", .other = u"{n} игр · не то же, что закреплённые в профиле"},
    .mentionsCount = {.one = u"{n} упоминание", .few = u"{n} упоминания", .many = u"{n} упоминаний", .other = u"{n} упоминания"},
    .offerNeed = {.one = u"В {game} нужен ещё один игрок", .few = u"В {game} нужны ещё {n} игрока", .other = u"В {game} нужно ещё {n} игроков"},
    .partnerCommon = {.one = u"{n} общая", .few = u"{n} общих", .other = u"{n} общих"},
    .relMinutes = {.one = u"{n} минуту", .few = u"{n} минуты", .many = u"{n} минут", .other = u"{n} минуты"},
    .relHours = {.one = u"{n} час", .few = u"{n} часа", .many = u"{n} часов", .other = u"{n} часа"},
    .relDays = {.one = u"{n} день", .few = u"{n} дня", .many = u"{n} дней", .other = u"{n} дня"},
    .relMonths = {.one = u"{n} месяц", .few = u"{n} месяца", .many = u"{n} месяцев", .other = u"{n} месяца"},
    .relYears = {.one = u"{n} год", .few = u"{n} года", .many = u"{n} лет", .other = u"{n} года"},
    .roleCount = {.one = u"{n} участник", .few = u"{n} участника", .many = u"{n} участников", .other = u"{n} участника"},
    .searchListNeed = {.one = u"ищут ещё {n}", .few = u"ищут ещё {n}", .other = u"ищут ещё {n}"},
    .searchMissing = {.zero = u"Все в сборе", .one = u"Не хватает {n} игрока", .few = u"Не хватает {n} игроков", .other = u"Не хватает {n} игроков"},
    .searchPlayers = {.one = u"{n} игрок", .few = u"{n} игрока", .other = u"{n} игроков"},
    .searchStateNeed = {.one = u"ищем ещё {n}", .few = u"ищем ещё {n}", .other = u"ищем ещё {n}"},
    .serverChannelsCount = {.one = u"{n} канал", .few = u"{n} канала", .other = u"{n} каналов"},
    .serverOnline = {.one = u"{n} в сети", .few = u"{n} в сети", .other = u"{n} в сети"},
    .serverRolesCount = {.one = u"{n} роль", .few = u"{n} роли", .other = u"{n} ролей"},
    .sessionRooms = {.one = u"{n} комната", .few = u"{n} комнаты", .other = u"{n} комнат"},
    .sharedFriendsCount = {.one = u"{n} общий друг", .few = u"{n} общих друга", .other = u"{n} общих друзей"},
    .sharedServersCount = {.one = u"{n} общий сервер", .few = u"{n} общих сервера", .other = u"{n} общих серверов"},
    .teamTaken = {.one = u"{n} место занято", .few = u"{n} места заняты", .other = u"{n} мест занято"},
    .wishesValuedHint = {.zero = u"Можно ничего не выбирать. До шести качеств.", .one = u"Выбрано {n} из шести.", .few = u"Выбрано {n} из шести.", .other = u"Выбрано {n} из шести."},
    .pickOwnersAll = {kPickOwnersAll, u"У всех {value}"},
    .pickOwnersSome = {kPickOwnersSome, u"У {value} человек"},
    .auditAction = {kAuditActions, u"{value}"},
};

}  // namespace

L10nRu::L10nRu() : L10n(kTexts) {}

const L10nRu &L10nRu::instance()
{
    static const L10nRu texts;
    return texts;
}
