// The built-in executable table: the executables the running-game watch always asks the host
// about, in table order, and the title each stands for when the catalog has no identity for it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin::builtin_games {

// Every executable of the table, in table order.
const QStringList &executables();
// The table's title for `executable`; none when the table does not name it.
std::optional<QString> titleOf(const QString &executable);

} // namespace tarvolin::builtin_games
