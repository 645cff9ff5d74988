/*
 * Reads the showcase, writes it back as JSON for saving, and applies partial edits to a copy. The
 * text from toJson is also the measure of equality, so whatever it trims or leaves out does not
 * count as a difference.
 */
#include "api/models/showcase.h"

#include "api/ordered_json.h"

#include <QJsonArray>
#include "api/models/model_reading.h"

namespace tarvolin {

PlayingGame PlayingGame::fromJson(const JsonValue &value)
{
    return PlayingGame{
        .game = value["game_id"].text(),
        .role = value["role"].textOr(QString()),
    };
}

Showcase Showcase::fromJson(const JsonValue &value)
{
    return Showcase{
        .favorite = value["favorite"].optText(),
        .favoriteNote = value["favorite_note"].textOr(QString()),
        .playing = model::list<PlayingGame>(value["playing"]),
        .wanted = model::ids(value["wanted"]),
        .showOnline = value["show_online"].flagOr(false),
        .online = model::objectTested<OnlineHours>(value["online"]),
    };
}

QByteArray Showcase::toJson() const
{
    OrderedJsonObject out;
    // The note is written only along with a favourite; a note left without one is not saved.
    if (favorite) {
        out.insert(QStringLiteral("favorite"), *favorite);
        if (const QString note = favoriteNote.trimmed(); !note.isEmpty())
            out.insert(QStringLiteral("favorite_note"), note);
    }
    QList<QByteArray> games;
    for (const PlayingGame &entry : playing) {
        OrderedJsonObject game;
        game.insert(QStringLiteral("game_id"), entry.game);
        // A role of spaces only trims to nothing, and the entry is then written with its game id
        // alone.
        if (const QString role = entry.role.trimmed(); !role.isEmpty())
            game.insert(QStringLiteral("role"), role);
        games.append(game.toJson());
    }
    // The entries are already rendered as JSON text, so they go in as they are. An empty list is
    // still written, unlike an empty note.
    out.insertJson(QStringLiteral("playing"), jsonList(games));
    out.insert(QStringLiteral("wanted"), QJsonArray::fromStringList(wanted));
    out.insert(QStringLiteral("show_online"), showOnline);
    return out.toJson();
}

Showcase Showcase::copyWith(const ShowcaseChanges &changes) const
{
    Showcase copy = *this;
    if (changes.favorite)
        copy.favorite = *changes.favorite;
    // Clearing the favourite wins over a note given in the same changes: the note is emptied and
    // changes.note is ignored. In the other cases a given note replaces the old one, even when the
    // favourite changes too.
    if (changes.favorite && !*changes.favorite)
        copy.favoriteNote.clear();
    else if (changes.note)
        copy.favoriteNote = *changes.note;
    if (changes.playing)
        copy.playing = *changes.playing;
    if (changes.wanted)
        copy.wanted = *changes.wanted;
    if (changes.showOnline)
        copy.showOnline = *changes.showOnline;
    return copy;
}

bool Showcase::same(const Showcase &other) const
{
    // Two showcases that differ only in online hours, or in spaces around a note, are the same
    // here.
    return toJson() == other.toJson();
}

} // namespace tarvolin
