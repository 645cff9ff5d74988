// The six colour presets of the chat backdrop: their keys in order, names and three colours for
// each brightness (a diagonal gradient from the first to the third, a glow of the second).
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tarvolin {

class L10n;

// "night", "forest", "sunset", "ocean", "graphite", "sakura".
const QStringList &chatBackgroundSets();

// None for a key that is not a preset.
std::optional<std::array<QColor, 3>> presetColours(const QString &key, bool dark);

// Any key other than the first five reads as the last.
QString presetName(const L10n &l10n, const QString &key);

} // namespace tarvolin
