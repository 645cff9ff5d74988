// The dev server's game catalog: about two hundred games with titles in English and Russian,
// genres, categories, platforms, stores, release dates, descriptions and pictures the server
// draws (some games have none), the executable rules in two revisions, and how an executable on
// someone's computer is told apart (matched, unmatched or ambiguous).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin::dev_games {

inline constexpr char kPicturePath[] = "/dev/games/";

struct Game
{
    QString id;
    QString english;
    QString russian;          // empty: the game goes by its English title
    QString genre;            // a genre code of the taxonomy
    QStringList categories;   // category codes
    QStringList platforms;
    QString store;            // "steam", "epic", "gog" or "core_only"
    QString developer;
    QDate released;
    bool pictures = true;
    QString exe;              // an executable the rules name, or empty
};

const QList<Game> &catalog();
const Game *find(const QString &id);

// Records as the backend sends them, their pictures on `origin`.
QJsonObject card(const Game &game, const QString &origin);
QJsonObject core(const Game &game, const QString &origin);
QJsonObject storefront(const Game &game, const QString &locale, const QString &origin);
QJsonObject taxonomy();
// The games whose stores fail the first storefront asked after the server started.
bool storesSilentFirst(const Game &game);
// The first screenshot of the game of that English title, as a live stream's preview; none for
// a game the catalog does not have or one without pictures.
std::optional<QString> streamPicture(const QString &english, const QString &origin);
// Up to `limit` hits whose title in either language holds `query`, ignoring case.
QJsonArray search(const QString &query, const QString &locale, int limit, const QString &origin);

// One page of the rules: the first without a cursor; none for a cursor that was never handed out.
// A client holding the older revision is told it is gone (a 410).
struct RulesPage
{
    int status = 200;
    QJsonObject body;
};
RulesPage rulesPage(const std::optional<QString> &revision, const std::optional<QString> &cursor);

// The answer of POST /game-resolution for an executable and its store id.
QJsonObject resolution(const QString &executable, const QString &provider, const QString &externalId);

// A picture of the catalog ("<id>-poster.png" and the like); none for another name.
std::optional<QByteArray> picture(const QString &name);
// The size of that picture, without drawing it; none for another name.
std::optional<QSize> pictureSize(const QString &name);

} // namespace tarvolin::dev_games
