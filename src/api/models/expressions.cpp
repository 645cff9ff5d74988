/*
 * Reads a server's emoji, stickers and sounds, and the analysis of an uploaded sound, from JSON.
 * Each kind has a reader of its own, and Expressions gathers the results in three lists, in which
 * emoji are looked up by id or by name. The two written forms of an emoji are put together from
 * its current name and id on each call, so nothing has to be updated when either changes.
 */
#include "api/models/expressions.h"

#include "api/models/model_reading.h"
#include "api/models/sound_times.h"

namespace tarvolin {

namespace {

// The clock is read anew for each item without a time, so two such items of one answer may differ
// slightly.
QDateTime createdAtOrNow(const JsonValue &v)
{
    auto time = model::optTime(v);
    return time ? *time : QDateTime::currentDateTime();
}

} // namespace

ServerEmoji ServerEmoji::fromJson(const JsonValue &v)
{
    return ServerEmoji{
        .id = v["id"].text(),
        .name = v["name"].text(),
        .url = v["url"].text(),
        .authorName = v["author_name"].textOr({}),
        .animated = v["animated"].flagOr(false),
        .createdAt = createdAtOrNow(v["created_at"]),
    };
}

// An emoji named "wave" with id "42" gives "<:wave:42>".
QString ServerEmoji::token() const
{
    return QStringLiteral("<:") + name + u':' + id + u'>';
}

QString ServerEmoji::reaction() const
{
    // The same pair without the brackets and the leading colon: "wave:42".
    return name + u':' + id;
}

ServerSticker ServerSticker::fromJson(const JsonValue &v)
{
    // The upload time is not shown for stickers, but a broken one still marks a broken answer.
    model::optTime(v["created_at"]);
    return ServerSticker{
        .id = v["id"].text(),
        .name = v["name"].text(),
        .emoji = v["emoji"].textOr({}),
        .url = v["url"].text(),
        .authorName = v["author_name"].textOr({}),
    };
}

ServerSound ServerSound::fromJson(const JsonValue &v)
{
    // A missing gain reads as 1.0, the field's own default; a JSON integer is accepted as well as
    // a real number.
    return ServerSound{
        .id = v["id"].text(),
        .name = v["name"].text(),
        .emoji = v["emoji"].textOr({}),
        .url = v["url"].text(),
        .authorName = v["author_name"].textOr({}),
        .startMs = soundTimeMs(v["start_ms"]),
        .endMs = soundTimeMs(v["end_ms"]),
        .gain = v["gain"].realOr(1.0),
        .createdAt = createdAtOrNow(v["created_at"]),
    };
}

Expressions Expressions::fromJson(const JsonValue &v)
{
    return Expressions{
        .emojis = model::list<ServerEmoji>(v["emojis"]),
        .stickers = model::list<ServerSticker>(v["stickers"]),
        .sounds = model::list<ServerSound>(v["sounds"]),
    };
}

const ServerEmoji *Expressions::emoji(QStringView id) const
{
    for (const ServerEmoji &e : emojis) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

const ServerEmoji *Expressions::emojiNamed(QStringView name) const
{
    for (const ServerEmoji &e : emojis) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

SoundProbe SoundProbe::fromJson(const JsonValue &v)
{
    const JsonValue peaks = v["peaks"];
    SoundProbe probe{
        .durationMs = soundTimeMs(v["duration_ms"]),
        .startMs = soundTimeMs(v["start_ms"]),
    };
    probe.peaks.reserve(qsizetype(peaks.size()));   // size() requires a list: absent fails
    // items() alone would read an absent or null list as empty, so the size() call above must stay
    // for those to fail. Fractions are cut toward zero: a peak of 12.7 is stored as 12.
    for (const JsonValue &peak : peaks.items())
        probe.peaks.append(peak.truncated());
    return probe;
}

} // namespace tarvolin
