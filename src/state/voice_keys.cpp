/*
 * Converts key combinations to and from their stored text and decides when two are the same;
 * unreadable numbers become 0 instead of failing the whole binding.
 */
#include "state/voice_keys.h"

#include <QChar>
#include <QStringList>

namespace tarvolin {

namespace {

// These bits are part of the stored text, so changing a value would misread saved bindings; Ctrl
// with Shift is 3.
enum Flag { Ctrl = 1, Shift = 2, Alt = 4, Win = 8 };

std::int64_t numberOr0(const QString &text)
{
    bool ok = false;
    const std::int64_t value = text.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QString Hotkey::encode() const
{
    const int flags = (ctrl ? Ctrl : 0) | (shift ? Shift : 0) | (alt ? Alt : 0) | (win ? Win : 0);
    // One arg() call fills all four places in a single pass, so a label containing "%1" stays as
    // it is.
    return QStringLiteral("%1:%2:%3:%4")
        .arg(QString::number(usage), QString::number(logical), QString::number(flags), label);
}

std::optional<Hotkey> Hotkey::decode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(u':');
    if (parts.size() < 4)
        return std::nullopt;
    Hotkey key;
    key.usage = numberOr0(parts[0]);
    key.logical = numberOr0(parts[1]);
    const std::int64_t flags = numberOr0(parts[2]);
    key.ctrl = flags & Ctrl;
    key.shift = flags & Shift;
    key.alt = flags & Alt;
    key.win = flags & Win;
    // A label may itself be a colon: "0:58:0::" splits into five parts, and joining the last two,
    // both empty, gives ":" back.
    key.label = parts.mid(3).join(u':');
    return key;
}

std::optional<Hotkey> Hotkey::ofLogical(std::optional<std::int64_t> logical)
{
    // A key that types a character has that character's code point as its id; those are the
    // only ids known so far. Its label is the character, upper-cased.
    if (!logical || *logical <= 0 || *logical > 0x10FFFF)
        return std::nullopt;
    const auto character = char32_t(*logical);
    if (!QChar::isPrint(character) || QChar::isSpace(character))
        return std::nullopt;
    // The usage stays 0, so such a key is compared by logical id; 107 gives the label "K".
    Hotkey key;
    key.logical = *logical;
    key.label = QString::fromUcs4(&character, 1).toUpper();
    return key;
}

bool operator==(const Hotkey &a, const Hotkey &b)
{
    const bool sameKey = a.usage != 0 && b.usage != 0 ? a.usage == b.usage : a.logical == b.logical;
    return sameKey && a.ctrl == b.ctrl && a.shift == b.shift && a.alt == b.alt && a.win == b.win;
}

} // namespace tarvolin
