#include "api/models/showcase.h"

#include "api/models/json_writer.h"
#include "api/models/model_reading.h"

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
    JsonWriter out;
    out.beginObject();
    if (favorite) {
        out.key("favorite").text(*favorite);
        if (const QString note = favoriteNote.trimmed(); !note.isEmpty())
            out.key("favorite_note").text(note);
    }
    out.key("playing").beginList();
    for (const PlayingGame &entry : playing) {
        out.beginObject().key("game_id").text(entry.game);
        if (const QString role = entry.role.trimmed(); !role.isEmpty())
            out.key("role").text(role);
        out.endObject();
    }
    out.endList();
    out.key("wanted").beginList();
    for (const QString &game : wanted)
        out.text(game);
    out.endList();
    out.key("show_online").flag(showOnline);
    out.endObject();
    return out.take();
}

Showcase Showcase::copyWith(const ShowcaseChanges &changes) const
{
    Showcase copy = *this;
    if (changes.favorite)
        copy.favorite = *changes.favorite;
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
    return toJson() == other.toJson();
}
