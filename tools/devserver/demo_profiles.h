// The looks and showcases of the demo community's people, the same for the same person on every
// run: covers of each kind, frames, bios in the person's language and showcases with online hours.
#pragma once

#include <QJsonObject>
#include <QString>

namespace tarvolin {

// "bio", "cover" and "frame" (each when the person has one) and "showcase", to merge into what is
// shared with the person; the bio is Russian for a Cyrillic name.
QJsonObject demoProfileOf(const QString &accountId, const QString &displayName);

} // namespace tarvolin
