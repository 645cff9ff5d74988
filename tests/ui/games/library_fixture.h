// A store on the fake backend with a catalog of games by title, the account's library and the
// games in common with Two, for the library window, games in common and the library entry.
#pragma once

#include "state/workspace_fixture.h"

#include "support/qt_printers.h"
#include "support/wait_until.h"
#include "ui/games/library_tile.h"

#include <QHash>
#include <QUrlQuery>
#include <QWidget>

#include <optional>

namespace tarvolin {

inline const QByteArray kSteamUnlinked =
    R"({"linked":false,"available":true,"import_available":true,"revision":0,"status":"unlinked"})";

// A steam link that allows the import, its sync in `status`.
inline QByteArray steamLinked(const QByteArray &status, const QByteArray &lastSuccess = "2026-04-30T11:00:00Z")
{
    return R"({"linked":true,"available":true,"import_available":true,"revision":4,"status":")" + status
           + R"(","last_success_at":")" + lastSuccess + R"(","permissions":{"import_library":true}})";
}

// A library entry: the minutes in all and in the last 14 days, each left out when none.
inline QByteArray owned(const QByteArray &id, std::optional<int> total, std::optional<int> recent = std::nullopt)
{
    QByteArray json = R"({"game_id":")" + id + '"';
    if (total)
        json += R"(,"minutes_total":)" + QByteArray::number(*total);
    if (recent)
        json += R"(,"minutes_14d":)" + QByteArray::number(*recent);
    return json + '}';
}

inline QByteArray page(const QByteArrayList &items, qint64 missing = 0)
{
    return R"({"items":[)" + items.join(',') + R"(],"missing":)" + QByteArray::number(missing) + '}';
}

class LibraryFixture : public WorkspaceFixture
{
protected:
    LibraryFixture()
    {
        window.resize(1200, 900);
        window.show();
        // Game 11 is pinned on the profile.
        QByteArray d = readyJson();
        d.replace(meJson(), R"({"id":"1","username":"me","display_name":"Me","status":"online","games":["11"]})");
        ready(d);
        backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, kSteamUnlinked));
        // Cards for every id asked that has a title; the rest the catalog does not know.
        backend.setFallback([this](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.method != "GET" || request.path != "/api/v1/game-cards")
                return std::nullopt;
            QByteArrayList items;
            const QString ids = request.queryItems().queryItemValue(QStringLiteral("ids"), QUrl::FullyDecoded);
            for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
                if (titles.contains(id))
                    items << R"({"id":")" + id.toUtf8() + R"(","titles":{"en":")" + titles.value(id).toUtf8() + R"("}})";
            }
            return FakeReply::json(200, R"({"items":[)" + items.join(',') + "]}");
        });
    }

    // The own library, every entry on one page.
    void library(const QByteArrayList &items, qint64 missing = 0)
    {
        backend.on("GET", "/api/v1/me/games", FakeReply::json(200, page(items, missing)));
    }
    void common(const QByteArrayList &items)
    {
        backend.on("GET", "/api/v1/accounts/2/games/common", FakeReply::json(200, page(items)));
    }
    // Titles "Game <id>" for ids from `first` to `last`.
    void titled(int first, int last)
    {
        for (int id = first; id <= last; ++id)
            titles.insert(QString::number(id), QStringLiteral("Game %1").arg(id));
    }

    // The shown tiles made in `area`, in grid order (those a change replaced linger, hidden).
    static QList<LibraryTile *> tilesIn(QWidget *area)
    {
        QList<LibraryTile *> tiles;
        for (LibraryTile *tile : area->findChildren<LibraryTile *>()) {
            if (tile->isVisibleTo(area))
                tiles.append(tile);
        }
        std::sort(tiles.begin(), tiles.end(), [](LibraryTile *a, LibraryTile *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return tiles;
    }
    static QStringList titlesOf(const QList<LibraryTile *> &tiles)
    {
        QStringList shown;
        for (LibraryTile *tile : tiles)
            shown << tile->title();
        return shown;
    }

    QHash<QString, QString> titles;
    QWidget window;
};

} // namespace tarvolin
