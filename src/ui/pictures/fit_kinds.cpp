#include "ui/pictures/fit_kinds.h"

#include "l10n/l10n.h"

namespace {

constexpr QRgb kDark = 0xFF111218;
constexpr QRgb kClear = 0x00000000;

} // namespace

const FitKindLook &lookOf(FitKind kind)
{
    static const FitKindLook avatar{
        FitShape::Circle, 128, 340,
        {{80, u"Profile", u"Профиль"}, {40, u"Chat", u"Чат"}, {24, u"List", u"Список"}}, kDark,
        {u"Fit the avatar", u"Подогнать аватар"}, {u"Avatar", u"Аватар"},
        {u"in the profile", u"в профиле"}, false};
    static const FitKindLook serverIcon{
        FitShape::Rounded, 128, 340, {{72, u"Card", u"Карточка"}, {48, u"Server list", u"Список серверов"}}, kDark,
        {u"Fit the server icon", u"Подогнать иконку сервера"}, {u"Icon", u"Иконка"},
        {u"on the big server card", u"на большой карточке сервера"}, false};
    static const FitKindLook groupIcon{
        FitShape::Circle, 128, 340, {{48, u"Header", u"Шапка"}, {32, u"List", u"Список"}}, kDark,
        {u"Fit the group icon", u"Подогнать иконку группы"}, {u"Icon", u"Иконка"},
        {u"in the profile", u"в профиле"}, false};
    static const FitKindLook emoji{
        FitShape::Square, 0, 260,
        {{48, u"Large", u"Крупно"}, {22, u"In text", u"В тексте"}, {18, u"Reaction", u"Реакция"}}, kClear,
        {u"Fit the emoji", u"Подогнать эмодзи"}, {u"Emoji", u"Эмодзи"}, {u"", u""}, true};
    static const FitKindLook sticker{
        FitShape::Square, 160, 340, {{96, u"Chat", u"Чат"}, {48, u"In the picker", u"В панели"}}, kClear,
        {u"Fit the sticker", u"Подогнать стикер"}, {u"Sticker", u"Стикер"}, {u"in the chat", u"в переписке"}, true};
    switch (kind) {
    case FitKind::Avatar:
        return avatar;
    case FitKind::ServerIcon:
        return serverIcon;
    case FitKind::GroupIcon:
        return groupIcon;
    case FitKind::Emoji:
        return emoji;
    case FitKind::Sticker:
        return sticker;
    }
    return avatar;
}

bool isSoft(FitKind kind, int shorterSide)
{
    return shorterSide < lookOf(kind).softBelow;
}

QString pickText(const L10n &l10n, const char16_t *const (&pair)[2])
{
    return l10n.pick(pair[0], pair[1]);
}

QString softText(const L10n &l10n, FitKind kind, int width, int height)
{
    const QString size = QString::number(width) + u'×' + QString::number(height);
    const QString place = pickText(l10n, lookOf(kind).place);
    if (l10n.isRussian())
        return QStringLiteral("Картинка ") + size + QStringLiteral(" — ") + place
               + QStringLiteral(" будет мягкой. Можно оставить или выбрать файл покрупнее.");
    return QStringLiteral("The picture is ") + size + QStringLiteral(": ") + place
           + QStringLiteral(" it will look soft. Keep it or pick a bigger file.");
}
