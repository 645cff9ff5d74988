// The names and icons a game's facts are shown with: stores, data sources, platform groups and
// the kinds of a game's links, and which of the catalog's addresses may be opened at all.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

class L10n;

namespace game_facts {

// "Steam", "Epic Games", "Microsoft Store"; any other provider as it is; none as "".
QString storeName(const std::optional<QString> &provider);
// "IGDB", else the store's name.
QString sourceName(const QString &source);

struct PlatformGroup
{
    QString icon;
    QString label;   // "PC: Windows, macOS"

    bool operator==(const PlatformGroup &) const = default;
};
// PC, phones and consoles, in that order, each naming the codes of `platforms` it holds.
QList<PlatformGroup> platformGroups(const L10n &l10n, const QStringList &platforms);

QString linkName(const L10n &l10n, const QString &kind);
QString linkIcon(const QString &kind);

// An absolute http or https address with a host: the only kind of the catalog's addresses that
// is offered, opened or fetched.
bool isWebAddress(const QString &address);

} // namespace game_facts

} // namespace tarvolin
