/*
 * Keeps the preset table and answers lookups by scanning it in order. The row order is the order
 * in which keys are offered, and the last row doubles as the fallback for names, while colours
 * have no fallback.
 */
#include "ui/backdrop/backdrop_presets.h"

#include "l10n/l10n.h"

namespace tarvolin {

namespace {

// The name is a reference into the text table, resolved at each call, so the table itself stays
// constant and independent of the language.
struct Preset
{
    const char16_t *key;
    TextTable::Text name;
    std::array<QRgb, 3> dark;
    std::array<QRgb, 3> light;
};

constexpr Preset kPresets[] = {
    {u"night", &L10n::night, {0xFF1D1838, 0xFF2A1840, 0xFF121A2E}, {0xFFE6E0FF, 0xFFF1E2FF, 0xFFDDE8FF}},
    {u"forest", &L10n::forest, {0xFF0F2A22, 0xFF0D1F2A, 0xFF122219}, {0xFFD9F2E4, 0xFFD6ECEF, 0xFFE8F5D8}},
    {u"sunset", &L10n::sunset, {0xFF33182A, 0xFF1D1533, 0xFF2A1D16}, {0xFFFFE1D6, 0xFFF3DDF2, 0xFFFFEFD9}},
    {u"ocean", &L10n::ocean, {0xFF0C2236, 0xFF141B38, 0xFF0E2D35}, {0xFFD6ECFF, 0xFFE2E4FF, 0xFFD9F5F3}},
    {u"graphite", &L10n::graphite, {0xFF1C1F26, 0xFF20232B, 0xFF16181D}, {0xFFECEEF2, 0xFFF3F4F7, 0xFFE3E6EC}},
    {u"sakura", &L10n::sakura, {0xFF341A2E, 0xFF30191F, 0xFF231733}, {0xFFFFDFEB, 0xFFFFE6EC, 0xFFF3E2FF}},
};

} // namespace

// Built from the table on first use, then shared by reference.
const QStringList &chatBackgroundSets()
{
    static const QStringList keys = [] {
        QStringList made;
        for (const Preset &preset : kPresets)
            made << QString::fromUtf16(preset.key);
        return made;
    }();
    return keys;
}

std::optional<std::array<QColor, 3>> presetColours(const QString &key, bool dark)
{
    for (const Preset &preset : kPresets) {
        if (key == QStringView(preset.key)) {
            const std::array<QRgb, 3> &rgb = dark ? preset.dark : preset.light;
            return std::array<QColor, 3>{QColor::fromRgba(rgb[0]), QColor::fromRgba(rgb[1]), QColor::fromRgba(rgb[2])};
        }
    }
    return std::nullopt;
}

QString presetName(const L10n &l10n, const QString &key)
{
    // The bound 5 and the index 5 below belong to a table of six rows; adding or removing one
    // means changing both.
    for (int i = 0; i < 5; ++i) {
        if (key == QStringView(kPresets[i].key))
            return l10n.text(kPresets[i].name);
    }
    return l10n.text(kPresets[5].name);
}

} // namespace tarvolin
