// The own status line as the profile card writes it, and when a new custom status clears itself.
#pragma once

#include "api/models/custom_status.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolin {

class L10n;

// When a custom status set now clears, in the order the status line dialog offers them.
enum class StatusClear { Never, Minutes30, Hour1, Hours4, Today };

// The instant a custom status set at `now` clears: none for Never; Today is the local midnight
// that starts the next calendar day.
std::optional<QDateTime> statusClearsAt(StatusClear clear, const QDateTime &now);

// The label of a clear-after choice.
QString statusClearName(const L10n &l10n, StatusClear clear);

// The custom status's line and "Playing " with the activity, the ones not empty joined by " · ";
// "Set a status line" when both are missing.
QString ownStatusLine(const L10n &l10n, const std::optional<CustomStatus> &customStatus,
                      const std::optional<QString> &activity);

} // namespace tarvolin
