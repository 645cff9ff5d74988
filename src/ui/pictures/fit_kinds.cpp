/*
 * Holds the settings of the fit dialog for each kind of picture: shape, softness limit, stage
 * side, previews and texts. lookOf() picks the entry, and isSoft() and softText() read theirs
 * through it, so the test and the wording of the warning stay together.
 */
#include "ui/pictures/fit_kinds.h"

#include "l10n/l10n.h"

namespace tarvolin {

namespace {

constexpr QRgb kDark = 0xFF111218;
constexpr QRgb kClear = 0x00000000;

} // namespace

const FitKindLook &lookOf(FitKind kind)
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    // Texts are pointers to L10n members, resolved only when they are needed.
    static const FitKindLook avatar{
        FitShape::Circle, 128, 340,
        {{80, &L10n::profile}, {40, &L10n::chat}, {24, &L10n::list}}, kDark,
        &L10n::fitTheAvatar, &L10n::avatar,
        &L10n::inTheProfile, false};
    static const FitKindLook serverIcon{
        FitShape::Rounded, 128, 340, {{72, &L10n::card}, {48, &L10n::serverList}}, kDark,
        &L10n::fitTheServerIcon, &L10n::icon,
        &L10n::onTheBigServerCard, false};
    static const FitKindLook groupIcon{
        FitShape::Circle, 128, 340, {{48, &L10n::header}, {32, &L10n::list}}, kDark,
        &L10n::fitTheGroupIcon, &L10n::icon,
        &L10n::inTheProfile, false};
    // With a limit of 0 an emoji is never soft, so its null place is not needed for a warning.
    static const FitKindLook emoji{
        FitShape::Square, 0, 260,
        {{48, &L10n::large}, {22, &L10n::inText}, {18, &L10n::reaction}}, kClear,
        &L10n::fitTheEmoji, &L10n::emoji, nullptr, true};
    static const FitKindLook sticker{
        FitShape::Square, 160, 340, {{96, &L10n::chat}, {48, &L10n::inThePicker}}, kClear,
        &L10n::fitTheSticker, &L10n::sticker, &L10n::inTheChat, true};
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
    // A value without a case above gets the avatar's look.
    return avatar;
}

bool isSoft(FitKind kind, int shorterSide)
{
    // Strictly below: for an avatar 127 is soft and 128 is not.
    return shorterSide < lookOf(kind).softBelow;
}

QString softText(const L10n &l10n, FitKind kind, int width, int height)
{
    const QString size = QString::number(width) + u'×' + QString::number(height);
    return l10n.softPicture(size, l10n.text(lookOf(kind).place));
}

} // namespace tarvolin
