#include "state/store/ready_snapshot.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"
#include "api/models/shared_words.h"
#include "state/store/shared_members.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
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

// Parts of one read run side by side, each on one of a few threads; a part made of others waits
// for them, on whichever thread takes it. A part's failure is kept, and the read fails as the
// sequential one would: with the failure of the part that comes first in the sequential order
// (its rank), whichever thread met it first.
class PartReads
{
public:
    // Parts start in the order they are added: the longest first, so that the rest fill in. Its
    // place among the parts, for those made of it.
    std::size_t add(std::size_t rank, std::function<void()> read) { return addAfter({}, rank, std::move(read)); }
    // A part that runs once the `inputs`, added before it and ranked before it, are read; not at
    // all when one failed.
    std::size_t addAfter(std::vector<std::size_t> inputs, std::size_t rank, std::function<void()> read)
    {
        m_parts.push_back(Part{.rank = rank, .read = std::move(read), .inputs = std::move(inputs), .failure = nullptr});
        return m_parts.size() - 1;
    }

    // Runs every part on at most `threads` threads, this one among them.
    void run(unsigned threads)
    {
        m_done = std::make_unique<std::atomic<bool>[]>(m_parts.size());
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
        std::vector<std::size_t> inputs;
        std::exception_ptr failure;
    };

    void work()
    {
        // Words are shared within one thread's parts: a SharedWords serves the thread it lives on.
        model::SharedWords words;
        for (std::size_t at; (at = m_next.fetch_add(1, std::memory_order_relaxed)) < m_parts.size();) {
            Part &part = m_parts[at];
            // Inputs come before: each is taken already, by a thread that waits only for parts
            // before it, so the wait ends. A part made of one that failed fails with it, which
            // ranks before it.
            for (const std::size_t input : part.inputs) {
                m_done[input].wait(false, std::memory_order_acquire);
                if (!part.failure)
                    part.failure = m_parts[input].failure;
            }
            if (!part.failure) {
                try {
                    part.read();
                } catch (...) {
                    part.failure = std::current_exception();
                }
            }
            m_done[at].store(true, std::memory_order_release);
            m_done[at].notify_all();
        }
    }

    std::vector<Part> m_parts;
    std::unique_ptr<std::atomic<bool>[]> m_done;   // by part
    std::atomic<std::size_t> m_next{0};
};

// One list of the snapshot cut into parts, to be read side by side on the threads of a PartReads.
class ListParts
{
public:
    ListParts(const JsonValue &list, unsigned parts)
        : m_list(list),
          m_ranges(list.isList() ? list.items().split(parts) : std::vector<JsonValue::ListRange>())
    {
    }

    // How many elements; none unless a list.
    std::size_t count() const { return m_list.isList() ? m_list.size() : 0; }
    // How many places in the order of the read its parts take.
    std::size_t ranks() const { return std::max<std::size_t>(m_ranges.size(), 1); }

    // Calls fn(range, i, from) for each part i, `from` being the place of its first element.
    template<typename Fn>
    void forEachPart(Fn fn) const
    {
        for (std::size_t i = 0, from = 0; i < m_ranges.size(); from += m_ranges[i].size(), ++i)
            fn(m_ranges[i], i, from);
    }

    // Has each part read as read(range, i, from), with ranks from `firstRank` on; their places
    // among the reads.
    template<typename Read>
    std::vector<std::size_t> addTo(PartReads &reads, std::size_t firstRank, Read read) const
    {
        if (!m_list.isList()) {
            // Absent or null read as none; another kind fails in its turn.
            return {reads.add(firstRank, [this] { (void)m_list.items(); })};
        }
        std::vector<std::size_t> added;
        forEachPart([&](const JsonValue::ListRange &range, std::size_t i, std::size_t from) {
            added.push_back(reads.add(firstRank + i, [&range, i, from, read] { read(range, i, from); }));
        });
        return added;
    }

private:
    const JsonValue &m_list;
    std::vector<JsonValue::ListRange> m_ranges;
};

// Has the models of a list read in parts straight into their places in `models`, made here
// beforehand, so that no part leaves a list of its own behind in the heap of the thread that read
// it. `models` stays as it is until the parts are read.
template<typename T, typename... Extra>
std::vector<std::size_t> readModels(const ListParts &list, PartReads &reads, std::size_t firstRank,
                                    QList<T> &models, Extra... extra)
{
    models.resize(qsizetype(list.count()));
    T *const places = models.data();
    return list.addTo(reads, firstRank, [places, extra...](const JsonValue::ListRange &items, std::size_t, std::size_t from) {
        T *at = places + from;
        for (const JsonValue &item : items) {
            if (!item.isObject())
                item.fail("expected an object");
            *at++ = T::fromJson(item, extra...);
        }
    });
}

// The presences of `items` into `part`, in the order read.
void readPresences(const JsonValue::ListRange &items, PresenceTable::Part &part)
{
    for (const JsonValue &item : items) {
        if (!item.isObject())
            item.fail("expected an object");
        part.insert(PresenceView::fromJson(item));
    }
}

ChannelIndex channelsOf(const QList<GuildView> &guilds)
{
    ChannelIndex index;
    qsizetype channels = 0;
    for (const GuildView &view : guilds)
        channels += view.channels.size();
    index.reserve(channels);
    for (const GuildView &view : guilds)
        index.add(view.guild.id, view.channels);
    return index;
}

void shareMembers(QList<Conversation> &conversations, QList<Relationship> &relationships)
{
    SharedMembers members;
    for (Conversation &conversation : conversations) {
        for (Member &member : conversation.members)
            members.share(member);
    }
    for (Relationship &relationship : relationships)
        members.share(relationship.member);
}

} // namespace

ReadySnapshot ReadySnapshot::fromJson(const JsonValue &d)
{
    // Threads pay off for a large account only: a small one is read before they would start. A
    // server costs about as much as 80 people's presences.
    constexpr std::size_t kServerWeight = 80;
    constexpr std::size_t kWeightForThreads = 4096;
    const JsonValue guilds = d["guilds"];
    const JsonValue presences = d["presences"];
    const std::size_t weight = (guilds.isList() ? kServerWeight * guilds.size() : 0)
                               + (presences.isList() ? presences.size() : 0);
    if (weight < kWeightForThreads)
        return fromJson(d, 1);
    return fromJson(d, std::min(6u, std::max(1u, std::thread::hardware_concurrency())));
}

ReadySnapshot ReadySnapshot::fromJson(const JsonValue &d, unsigned threads)
{
    // Names, games and permissions repeat across thousands of servers, channels and people.
    model::SharedWords words;
    const JsonFields<"me", "guilds", "features", "gif_key", "notifications", "calls",
                     "relationships", "private_channels", "presences"> f(d);
    const JsonValue &me = f.get<"me">();
    model::requireObject(me);
    model::requireList(f.get<"guilds">());
    ReadySnapshot snapshot{
        .me = Me::fromJson(me),
        .features = featuresOf(f.get<"features">()),
        .gifKey = gifKeyOf(f.get<"gif_key">()),
    };

    // The lists are most of a large account: each is read in parts, the parts side by side. A
    // part's rank is its place in the order of the sequential read; the longest start first.
    const ListParts notifications(f.get<"notifications">(), 1);
    const ListParts calls(f.get<"calls">(), 1);
    const ListParts guilds(f.get<"guilds">(), threads);
    const ListParts relationships(f.get<"relationships">(), threads);
    const ListParts conversations(f.get<"private_channels">(), threads);
    const ListParts presences(f.get<"presences">(), threads);
    const std::size_t guildsRank = notifications.ranks() + calls.ranks();
    const std::size_t relationshipsRank = guildsRank + guilds.ranks();
    const std::size_t conversationsRank = relationshipsRank + relationships.ranks();
    const std::size_t presencesRank = conversationsRank + conversations.ranks();
    PartReads reads;
    PresenceTable::Batch presenceBatch(presences.count());
    std::vector<PresenceTable::Part> presenceParts;
    presences.forEachPart([&](const JsonValue::ListRange &items, std::size_t, std::size_t from) {
        presenceParts.push_back(presenceBatch.part(from, items.size()));
    });
    const std::vector<std::size_t> presenceReads = presences.addTo(
        reads, presencesRank,
        [&](const JsonValue::ListRange &items, std::size_t i, std::size_t) { readPresences(items, presenceParts[i]); });
    const std::vector<std::size_t> guildReads = readModels(guilds, reads, guildsRank, snapshot.guilds);
    std::vector<std::size_t> peopleReads =
        readModels(conversations, reads, conversationsRank, snapshot.conversations, snapshot.me.id);
    for (const std::size_t read : readModels(relationships, reads, relationshipsRank, snapshot.relationships))
        peopleReads.push_back(read);
    readModels(notifications, reads, 0, snapshot.notifications);
    readModels(calls, reads, notifications.ranks(), snapshot.calls);

    // What is made of the lists starts as soon as the lists it is made of are read. None of it
    // fails but for want of memory.
    std::size_t rank = presencesRank + presences.ranks();
    const std::size_t shared = reads.addAfter(
        std::move(peopleReads), rank++, [&snapshot] { shareMembers(snapshot.conversations, snapshot.relationships); });
    // In the store's order, so that the main thread does not sort them while it applies the rest.
    reads.addAfter({shared}, rank++, [&snapshot] { sortNewestFirst(snapshot.conversations); });
    reads.addAfter(guildReads, rank++, [&snapshot] { snapshot.channelGuilds = channelsOf(snapshot.guilds); });
    const std::size_t presencesTaken =
        reads.addAfter(presenceReads, rank++, [&] { presenceBatch.takeParts(presenceParts); });
    for (std::size_t step = 0; step < presenceBatch.steps(); ++step)
        reads.addAfter({presencesTaken}, rank++, [&presenceBatch, step] { presenceBatch.takeStep(step); });
    reads.run(threads);
    snapshot.presences = presenceBatch.take();
    return snapshot;
}

} // namespace tarvolin
