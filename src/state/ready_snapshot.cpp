#include "state/ready_snapshot.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"
#include "api/models/shared_words.h"

namespace tarvolin {

namespace {

std::set<Feature> featuresOf(const JsonValue &names)
{
    std::set<Feature> features;
    for (const QString &name : model::textSet(names)) {
        if (const auto feature = fromWire<Feature>(name.toStdString()))
            features.insert(*feature);
    }
    return features;
}

std::optional<QString> gifKeyOf(const JsonValue &value)
{
    if (!value.isText() || value.textView().empty())
        return std::nullopt;
    return value.text();
}

QList<Conversation> conversationsOf(const JsonValue &value, const QString &myId)
{
    QList<Conversation> result;
    const auto items = value.items();
    result.reserve(qsizetype(items.size()));
    for (const JsonValue &item : items) {
        if (!item.isObject())
            item.fail("expected an object");
        result.append(Conversation::fromJson(item, myId));
    }
    return result;
}

void readPresences(const JsonValue &value, ReadySnapshot &snapshot)
{
    const auto items = value.items();
    snapshot.presences.reserve(qsizetype(items.size()));
    for (const JsonValue &item : items) {
        if (!item.isObject())
            item.fail("expected an object");
        snapshot.presences.insert(PresenceView::fromJson(item));
    }
}

} // namespace

ReadySnapshot ReadySnapshot::fromJson(const JsonValue &d)
{
    // Names, games and permissions repeat across thousands of servers, channels and people.
    model::SharedWords words;
    const JsonFields<"me", "guilds", "features", "gif_key", "notifications", "calls",
                     "relationships", "private_channels", "presences"> f(d);
    const JsonValue &me = f.get<"me">();
    model::requireObject(me);
    const JsonValue &guilds = f.get<"guilds">();
    model::requireList(guilds);
    ReadySnapshot snapshot{
        .me = Me::fromJson(me),
        .features = featuresOf(f.get<"features">()),
        .gifKey = gifKeyOf(f.get<"gif_key">()),
        .notifications = model::list<NotifySetting>(f.get<"notifications">()),
        .calls = model::list<VoiceState>(f.get<"calls">()),
        .guilds = model::list<GuildView>(guilds),
    };
    snapshot.relationships = model::list<Relationship>(f.get<"relationships">());
    snapshot.conversations = conversationsOf(f.get<"private_channels">(), snapshot.me.id);
    readPresences(f.get<"presences">(), snapshot);
    return snapshot;
}

} // namespace tarvolin
