#include "state/ready_snapshot.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"
#include "api/models/shared_words.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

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

// Independent parts of one read run side by side, each on one of a few threads. A part's failure
// is kept, and the read fails as the sequential one would: with the failure of the part that
// comes first in the sequential order (its rank), whichever thread met it first.
class PartReads
{
public:
    // Parts start in the order they are added: the longest first, so that the rest fill in.
    void add(std::size_t rank, std::function<void()> read)
    {
        m_parts.push_back(Part{.rank = rank, .read = std::move(read), .failure = nullptr});
    }

    // Runs every part on at most `threads` threads, this one among them.
    void run(unsigned threads)
    {
        {
            std::vector<std::jthread> helpers;
            const std::size_t count = std::min<std::size_t>(threads, m_parts.size());
            for (std::size_t i = 1; i < count; ++i) {
                try {
                    helpers.emplace_back([this] { work(); });
                } catch (const std::system_error &) {
                    break;   // fewer threads read the same parts
                }
            }
            work();
        }
        const Part *first = nullptr;
        for (const Part &part : m_parts) {
            if (part.failure && (!first || part.rank < first->rank))
                first = &part;
        }
        if (first)
            std::rethrow_exception(first->failure);
    }

private:
    struct Part
    {
        std::size_t rank;
        std::function<void()> read;
        std::exception_ptr failure;
    };

    void work()
    {
        // Words are shared within one thread's parts: a SharedWords serves the thread it lives on.
        model::SharedWords words;
        for (std::size_t at; (at = m_next.fetch_add(1, std::memory_order_relaxed)) < m_parts.size();) {
            try {
                m_parts[at].read();
            } catch (...) {
                m_parts[at].failure = std::current_exception();
            }
        }
    }

    std::vector<Part> m_parts;
    std::atomic<std::size_t> m_next{0};
};

// The presences of `items` into `table`, which is made ready for `count` of them.
void readPresences(const JsonValue::ListRange &items, std::size_t count, PresenceTable &table)
{
    table.reserve(qsizetype(count));
    for (const JsonValue &item : items) {
        if (!item.isObject())
            item.fail("expected an object");
        table.insert(PresenceView::fromJson(item));
    }
}

} // namespace

ReadySnapshot ReadySnapshot::fromJson(const JsonValue &d)
{
    return fromJson(d, std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
}

ReadySnapshot ReadySnapshot::fromJson(const JsonValue &d, unsigned threads)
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
    };

    // The servers and the people are most of a large account: read in parts, side by side, and
    // put together in their order. A part's rank is its place in the sequential read.
    const std::vector<JsonValue::ListRange> guildParts = guilds.items().split(threads);
    std::vector<QList<GuildView>> guildsRead(guildParts.size());
    const std::size_t afterGuilds = guildParts.size();
    const JsonValue &presences = f.get<"presences">();
    const std::vector<JsonValue::ListRange> presenceParts =
        presences.isList() ? presences.items().split(threads) : std::vector<JsonValue::ListRange>();
    std::vector<PresenceTable> presencesRead(presenceParts.size());
    PartReads parts;
    for (std::size_t i = 0; i < presenceParts.size(); ++i) {
        parts.add(afterGuilds + 2 + i, [&, i] {
            // The first part is the table the others join, so it makes room for them all.
            readPresences(presenceParts[i], i == 0 ? presences.size() : presenceParts[i].size(),
                          presencesRead[i]);
        });
    }
    if (!presences.isList()) {
        // Absent or null read as none; another kind fails in its turn.
        parts.add(afterGuilds + 2, [&] { (void)presences.items(); });
    }
    for (std::size_t i = 0; i < guildParts.size(); ++i)
        parts.add(i, [&, i] { guildsRead[i] = model::list<GuildView>(guildParts[i]); });
    parts.add(afterGuilds + 1, [&] {
        snapshot.conversations = conversationsOf(f.get<"private_channels">(), snapshot.me.id);
    });
    parts.add(afterGuilds, [&] {
        snapshot.relationships = model::list<Relationship>(f.get<"relationships">());
    });
    parts.run(threads);

    snapshot.guilds.reserve(qsizetype(guilds.items().size()));
    for (QList<GuildView> &part : guildsRead)
        snapshot.guilds.append(std::move(part));
    if (!presencesRead.empty()) {
        snapshot.presences = std::move(presencesRead.front());
        for (std::size_t i = 1; i < presencesRead.size(); ++i)
            snapshot.presences.merge(std::move(presencesRead[i]));
    }
    return snapshot;
}

} // namespace tarvolin
