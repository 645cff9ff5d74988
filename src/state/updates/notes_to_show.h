// Whether the notes of the running version are due once after an update.
#pragma once

#include "state/updates/release_notes.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tarvolin {

// The running version's notes when they have something for this platform and the user has not
// seen them; none otherwise. `seen` is absent on a fresh installation and empty for one used
// before versions were recorded. `markSeen` records a version as seen. Never throws: a failed
// load gives none and records nothing, so the next start tries again. Reads through `changes`
// (Changes::shared() by default).
QCoro::Task<std::optional<VersionNotes>> notesToShow(QUrl site, std::function<void(const QString &)> markSeen,
                                                     std::optional<QString> seen,
                                                     Changes *changes = nullptr);

} // namespace tarvolin
