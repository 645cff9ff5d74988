#include "state/ready_snapshot.h"

#include "api/models/model_reading.h"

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
    for (const JsonValue item : items) {
        if (!item.isObject())
            item.fail("expected an object");
        result.append(Conversation::fromJson(item, myId));
    }
    return result;
}

} // namespace

ReadySnapshot ReadySnapshot::fromJson(const JsonValue &d)
{
    const JsonValue me = d["me"];
    model::requireObject(me);
    const JsonValue guilds = d["guilds"];
    model::requireList(guilds);
    ReadySnapshot snapshot{
        .me = Me::fromJson(me),
        .features = featuresOf(d["features"]),
        .gifKey = gifKeyOf(d["gif_key"]),
        .notifications = model::list<NotifySetting>(d["notifications"]),
        .calls = model::list<VoiceState>(d["calls"]),
        .guilds = model::list<GuildView>(guilds),
    };
    snapshot.relationships = model::list<Relationship>(d["relationships"]);
    snapshot.conversations = conversationsOf(d["private_channels"], snapshot.me.id);
    snapshot.presences = model::list<Presence>(d["presences"]);
    return snapshot;
}
