/*
 * Builds the executable list and the title hash together from one constant array of UTF-16 rows,
 * at the first call of either accessor, and keeps both until the process ends.
 */
#include "state/games/builtin_games.h"

#include <QHash>

namespace tarvolin::builtin_games {

namespace {

struct Row
{
    const char16_t *exe;
    const char16_t *title;
};

constexpr Row kRows[] = {
#include "state/games/game_exe_rows.inc"
};

struct Table
{
    QStringList executables;
    QHash<QString, QString> titles;
};

const Table &table()
{
    static const Table built = [] {
        Table t;
        for (const Row &row : kRows) {
            t.executables.append(QString::fromUtf16(row.exe));
            // A second row for the same executable replaces the title, while the list keeps both
            // entries.
            t.titles.insert(t.executables.last(), QString::fromUtf16(row.title));
        }
        return t;
    }();
    return built;
}

} // namespace

const QStringList &executables()
{
    return table().executables;
}

std::optional<QString> titleOf(const QString &executable)
{
    const auto found = table().titles.constFind(executable);
    return found == table().titles.cend() ? std::nullopt : std::optional(*found);
}

} // namespace tarvolin::builtin_games
