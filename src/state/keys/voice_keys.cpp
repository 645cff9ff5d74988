#include "state/keys/voice_keys.h"

#include <QChar>
#include <QHashFunctions>
#include <QMetaEnum>

#include <climits>

#include <utility>
#include <vector>

namespace tarvolin {

namespace {

using KeyTable = std::vector<std::pair<std::int64_t, KeyRow>>;

// In the order rows are searched by label: the generated groups, then the single rows.
KeyTable buildKeys()
{
    KeyTable keys;
    const auto group = [&](std::int64_t first, int count, auto label, bool types, int vk) {
        for (int i = 0; i < count; ++i)
            keys.emplace_back(first + i, KeyRow{QString(label(i)), types, vk + i});
    };
    group(0x70004, 26, [](int i) { return QString(QChar(u'A' + i)); }, true, 65);
    group(0x7001E, 9, [](int i) { return QString::number(i + 1); }, true, 49);
    group(0x7003A, 12, [](int i) { return u'F' + QString::number(i + 1); }, false, 112);
    group(0x70068, 12, [](int i) { return u'F' + QString::number(i + 13); }, false, 124);
    group(0x70059, 9, [](int i) { return QStringLiteral("Num ") + QString::number(i + 1); }, false, 97);
    const std::pair<std::int64_t, KeyRow> single[] = {
        {0x70027, {"0", true, 48}},           {0x7002B, {"Tab", false, 9}},
        {0x7002C, {"Space", true, 32}},       {0x7002D, {"-", true, 189}},
        {0x7002E, {"=", true, 187}},          {0x7002F, {"[", true, 219}},
        {0x70030, {"]", true, 221}},          {0x70031, {"\\", true, 220}},
        {0x70033, {";", true, 186}},          {0x70034, {"'", true, 222}},
        {0x70035, {"`", true, 192}},          {0x70036, {",", true, 188}},
        {0x70037, {".", true, 190}},          {0x70038, {"/", true, 191}},
        {0x70039, {"Caps Lock", false, 20}},  {0x70047, {"Scroll Lock", false, 145}},
        {0x70048, {"Pause", false, 19}},      {0x70049, {"Insert", false, 45}},
        {0x7004A, {"Home", false, 36}},       {0x7004B, {"Page Up", false, 33}},
        {0x7004C, {"Delete", false, 46}},     {0x7004D, {"End", false, 35}},
        {0x7004E, {"Page Down", false, 34}},  {0x7004F, {"→", false, 39}},
        {0x70050, {"←", false, 37}},          {0x70051, {"↓", false, 40}},
        {0x70052, {"↑", false, 38}},          {0x70054, {"Num /", false, 111}},
        {0x70055, {"Num *", false, 106}},     {0x70056, {"Num -", false, 109}},
        {0x70057, {"Num +", false, 107}},     {0x70062, {"Num 0", false, 96}},
        {0x70063, {"Num .", false, 110}},     {0x700E0, {"Ctrl", false, 162}},
        {0x700E1, {"Shift", false, 160}},     {0x700E2, {"Alt", false, 164}},
        {0x700E4, {"Right Ctrl", false, 163}}, {0x700E5, {"Right Shift", false, 161}},
        {0x700E6, {"Right Alt", false, 165}},
    };
    keys.insert(keys.end(), std::begin(single), std::end(single));
    return keys;
}

const KeyTable &keys()
{
    static const KeyTable table = buildKeys();
    return table;
}

// The eight modifier keys, left and right Ctrl, Shift, Alt and Windows.
bool isModifier(std::int64_t usage)
{
    return usage >= 0x700E0 && usage <= 0x700E7;
}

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
    key.label = parts.mid(3).join(u':');
    return key;
}

const KeyRow *keyRow(std::int64_t usage)
{
    for (const auto &[rowUsage, row] : keys()) {
        if (rowUsage == usage)
            return &row;
    }
    return nullptr;
}

QString Hotkey::labelOf(std::int64_t logical)
{
    // A key that types a character has that character's code point as its id.
    if (logical > 0 && logical <= 0x10FFFF) {
        const auto character = char32_t(logical);
        if (!QChar::isPrint(character) || QChar::isSpace(character))
            return {};
        return QString::fromUcs4(&character, 1).toUpper();
    }
    if (logical < kNamedKeyBase || logical - kNamedKeyBase > INT_MAX)
        return {};
    const char *name = QMetaEnum::fromType<Qt::Key>().valueToKey(int(logical - kNamedKeyBase));
    return name ? QString::fromLatin1(name).mid(4) : QString();   // after "Key_"
}

std::optional<Hotkey> Hotkey::ofLogical(std::optional<std::int64_t> logical)
{
    if (!logical)
        return std::nullopt;
    Hotkey key;
    key.logical = *logical;
    key.label = labelOf(*logical);
    if (key.label.isEmpty())
        return std::nullopt;
    for (const auto &[usage, row] : keys()) {
        if (row.label == key.label) {
            key.usage = usage;
            break;
        }
    }
    return key;
}

std::optional<Hotkey> Hotkey::pressed(const KeyStroke &stroke, bool bare)
{
    if (isModifier(stroke.usage) && !bare)
        return std::nullopt;
    const KeyRow *row = keyRow(stroke.usage);
    Hotkey key;
    key.usage = stroke.usage;
    key.logical = stroke.logical;
    key.label = row ? row->label : labelOf(stroke.logical);
    if (key.label.isEmpty())
        return std::nullopt;
    if (!bare) {
        key.ctrl = stroke.ctrl;
        key.shift = stroke.shift;
        key.alt = stroke.alt;
        key.win = stroke.win;
    }
    return key;
}

bool Hotkey::matches(const KeyStroke &stroke, bool exact) const
{
    const bool sameKey = usage != 0 ? stroke.usage == usage : stroke.logical == logical;
    if (!sameKey || !exact)
        return sameKey;
    return stroke.ctrl == ctrl && stroke.shift == shift && stroke.alt == alt && stroke.win == win;
}

QStringList Hotkey::caps() const
{
    QStringList caps;
    if (ctrl)
        caps.append(QStringLiteral("Ctrl"));
    if (alt)
        caps.append(QStringLiteral("Alt"));
    if (shift)
        caps.append(QStringLiteral("Shift"));
    if (win)
        caps.append(QStringLiteral("Win"));
    caps.append(label);
    return caps;
}

bool Hotkey::types() const
{
    if (ctrl || alt || win)
        return false;
    const KeyRow *row = keyRow(usage);
    return row ? row->types : logical >= 0 && logical < 256;
}

bool operator==(const Hotkey &a, const Hotkey &b)
{
    const bool sameKey = a.usage != 0 && b.usage != 0 ? a.usage == b.usage : a.logical == b.logical;
    return sameKey && a.ctrl == b.ctrl && a.shift == b.shift && a.alt == b.alt && a.win == b.win;
}

std::size_t qHash(const Hotkey &key, std::size_t seed)
{
    return qHashMulti(seed, key.ctrl, key.shift, key.alt, key.win);
}

} // namespace tarvolin
