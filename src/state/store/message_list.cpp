/*
 * Keeps one channel's messages as compact records and finds their rows by id. Messages come in
 * through stored(), which packs the text and replaces the author's fields with a row in a shared
 * table; HeldMessage goes the other way when a whole Message is wanted. The index maps ids to
 * keys, and a key is m_first plus the row. A prepend therefore only lowers m_first, while a
 * removal shifts the later keys. A row that is added, removed or given another id must also pass
 * through index() or unindex().
 */
#include "state/store/message_list.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tarvolin {

// A long channel holds one per message: the record stays small, its rare parts behind `rare`.
static_assert(sizeof(void *) != 8 || sizeof(StoredMessage) <= 48);

// ---- packed texts ----

namespace {

// The block comes from malloc, so it must go back through std::free. Its contents are not
// initialised, and the 64-bit pointer type keeps the header aligned.
std::uint64_t *allocate(std::size_t bytes)
{
    auto *block = static_cast<std::uint64_t *>(std::malloc(bytes));
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

PackedText::PackedText(QStringView text)
{
    if (text.isEmpty())
        return;
    const auto size = std::size_t(text.size());
    const char16_t *from = text.utf16();
    // One pass narrows the text and finds whether it fits; nearly every text does.
    m_block = allocate(sizeof(std::uint64_t) + size);
    auto *narrow = reinterpret_cast<unsigned char *>(m_block + 1);
    // Gathers the bits of all the units, so it ends above 0xff exactly when some unit does not fit
    // in one byte. For "a€" it is 0x61 | 0x20ac = 0x20ed, which is wide; for "é" it is 0xe9, which
    // is narrow.
    char16_t all = 0;
    for (std::size_t i = 0; i < size; ++i) {
        all |= from[i];
        narrow[i] = static_cast<unsigned char>(from[i]);
    }
    const bool wide = all > 0xff;
    if (wide) {
        // The narrowed bytes have lost their high halves, so the text is copied afresh from the
        // source. If the second allocate() throws, nothing is left to free, because no destructor
        // runs for an object whose constructor failed.
        std::free(m_block);
        m_block = allocate(sizeof(std::uint64_t) + size * 2);
        std::memcpy(m_block + 1, from, size * 2);
    }
    *m_block = (std::uint64_t(size) << 1) | (wide ? 1 : 0);
}

PackedText::PackedText(const PackedText &other)
{
    if (other.isEmpty())
        return;
    m_block = allocate(other.bytes());
    std::memcpy(m_block, other.m_block, other.bytes());
}

PackedText &PackedText::operator=(const PackedText &other)
{
    // The copy is complete before it is swapped in, so a failed allocation leaves the old text in
    // place.
    if (this != &other)
        *this = PackedText(other);
    return *this;
}

PackedText &PackedText::operator=(PackedText &&other) noexcept
{
    // The old block goes to `other`, whose destructor frees it.
    std::swap(m_block, other.m_block);
    return *this;
}

PackedText::~PackedText()
{
    std::free(m_block);
}

qsizetype PackedText::size() const
{
    // Dropping the low bit leaves the length in either form: "abc" has the header 6, three UTF-16
    // units have 7, and both give 3.
    return m_block ? qsizetype(*m_block >> 1) : 0;
}

std::size_t PackedText::bytes() const
{
    // Reads the header, so it must not be called on an empty text. Three characters take 8 + 3 =
    // 11 bytes narrow and 8 + 6 = 14 wide.
    return sizeof(std::uint64_t) + std::size_t(size()) * ((*m_block & 1) ? 2 : 1);
}

QString PackedText::text() const
{
    if (!m_block)
        return {};
    const void *chars = m_block + 1;
    if (*m_block & 1)
        return QString(static_cast<const QChar *>(chars), size());
    return QString::fromLatin1(static_cast<const char *>(chars), size());
}

// ---- views ----

size_t qHash(const MessageAuthor &author, size_t seed)
{
    // The id's text takes part only when it has no number. An absent avatar and an empty one hash
    // alike, which is just a collision, as operator== still tells them apart.
    const std::optional<std::uint64_t> number = author.id.number();
    return qHashMulti(seed, number.value_or(0), number ? QString() : author.id.text(), author.name,
                      author.avatarUrl.value_or(QString()));
}

const QString &HeldMessage::channelId() const
{
    return m_list->m_channelId;
}

const MessageAuthor &HeldMessage::author() const
{
    return m_list->m_authors[m_held->author];
}

const MessageExtras &HeldMessage::extras() const
{
    // One shared empty value lets a reference be returned for messages without extras, with
    // nothing allocated for them.
    static const MessageExtras none;
    return m_held->rare ? *m_held->rare.constData() : none;
}

Message HeldMessage::message() const
{
    // The extras are shared with the list and not copied here: QSharedDataPointer makes a separate
    // copy only when one side asks to write.
    const MessageAuthor &by = author();
    Message message{
        .id = m_held->id,
        .channelId = channelId(),
        .authorName = by.name,
        .authorId = by.id,
        .authorAvatarUrl = by.avatarUrl,
        .nonce = m_held->nonce,
        .createdAt = m_held->createdAt,
        .content = content(),
        .rare = m_held->rare,
        .pinned = m_held->pinned,
        .mentionsEveryone = m_held->mentionsEveryone,
        .pending = m_held->pending,
        .failed = m_held->failed,
    };
    return message;
}

// ---- the list ----

namespace {

// Compares ids alone, so a probe with the key 0 finds an entry whatever its key is.
constexpr auto byId = [](const auto &a, const auto &b) { return a.id < b.id; };

} // namespace

// Entries are matched on id, name and avatar together, so an author who changes name gets a new
// entry and earlier rows keep the old name. Only assign() empties the table, which keeps the rows
// held in m_items valid.
std::uint32_t MessageList::authorOf(const Message &message)
{
    // Runs of messages by one author are the common case: the newest row's author comes first.
    if (!m_items.empty()) {
        const std::uint32_t newest = m_items.back().author;
        const MessageAuthor &last = m_authors[newest];
        if (last.id == message.authorId && last.name == message.authorName
            && last.avatarUrl == message.authorAvatarUrl)
            return newest;
    }
    MessageAuthor author{
        .id = message.authorId,
        .name = message.authorName,
        .avatarUrl = message.authorAvatarUrl,
    };
    const auto held = m_authorRows.constFind(author);
    if (held != m_authorRows.cend())
        return *held;
    const auto row = std::uint32_t(m_authors.size());
    // The hash takes its copy before push_back() moves the author away; in the other order it
    // would hold an emptied one.
    m_authorRows.insert(author, row);
    m_authors.push_back(std::move(author));
    return row;
}

StoredMessage MessageList::stored(const Message &message)
{
    StoredMessage held{
        .id = message.id,
        .nonce = message.nonce,
        .createdAt = message.createdAt,
        .content = PackedText(message.content),
        .rare = message.rare,
        .author = authorOf(message),
    };
    held.pinned = message.pinned;
    held.mentionsEveryone = message.mentionsEveryone;
    held.pending = message.pending;
    held.failed = message.failed;
    return held;
}

qsizetype MessageList::rowOfKey(std::optional<qint64> key) const
{
    // After 50 messages are prepended to a new list, m_first is -50, so the message with key 0 is
    // at row 0 - -50 = 50.
    return key ? qsizetype(*key - m_first) : -1;
}

std::optional<qint64> MessageList::keyOf(std::uint64_t id) const
{
    // The search stops at the first id not below the wanted one, so the id found must still be
    // compared.
    const auto at = std::lower_bound(m_numbered.begin(), m_numbered.end(), Numbered{id, 0}, byId);
    if (at == m_numbered.end() || at->id != id)
        return std::nullopt;
    return at->key;
}

qsizetype MessageList::rowOf(const QString &id) const
{
    // This split must match the one in index(): an id with a number is looked for only in
    // m_numbered, any other only in m_spelled.
    if (const auto number = MessageId::numberIn(id))
        return rowOfKey(keyOf(*number));
    const auto key = m_spelled.constFind(id);
    return rowOfKey(key == m_spelled.cend() ? std::nullopt : std::optional(*key));
}

qsizetype MessageList::rowOf(const MessageId &id) const
{
    if (const auto number = id.number())
        return rowOfKey(keyOf(*number));
    return rowOf(id.text());
}

void MessageList::index(qsizetype begin, qsizetype end)
{
    // A count and not an iterator, since push_back() may move the vector's storage.
    const auto held = std::ptrdiff_t(m_numbered.size());
    for (qsizetype row = begin; row < end; ++row) {
        const MessageId &id = m_items[std::size_t(row)].id;
        if (const auto number = id.number())
            m_numbered.push_back({*number, m_first + row});
        else
            m_spelled.insert(id.text(), m_first + row);
    }
    // New messages nearly always come in order, after every held one.
    const auto added = m_numbered.begin() + held;
    // The join is tested strictly, so a first new id equal to the last held one goes on to the
    // merge. The test for an empty `added` comes before its first entry is read, as when the rows
    // had only spelled ids.
    if (std::is_sorted(added, m_numbered.end(), byId)
        && (held == 0 || added == m_numbered.end() || added[-1].id < added->id))
        return;
    std::stable_sort(added, m_numbered.end(), byId);
    std::inplace_merge(m_numbered.begin(), added, m_numbered.end(), byId);
    // An id indexed twice keeps the row indexed last, which the merge leaves last of its run.
    auto kept = m_numbered.begin();
    // With (7, key 0) and (9, key 1) held and (7, key 2) added, the merge gives 7/0, 7/2, 9/1, and
    // 7/2 and 9/1 are kept.
    for (auto at = m_numbered.begin(); at != m_numbered.end(); ++at) {
        if (at + 1 != m_numbered.end() && (at + 1)->id == at->id)
            continue;
        *kept++ = *at;
    }
    m_numbered.erase(kept, m_numbered.end());
}

void MessageList::unindex(const MessageId &id, qint64 key)
{
    if (const auto number = id.number()) {
        const auto at = std::lower_bound(m_numbered.begin(), m_numbered.end(), Numbered{*number, 0},
                                         byId);
        // If two rows came with the same id, the entry may name the other one, and then it has to
        // stay.
        if (at != m_numbered.end() && at->id == *number && at->key == key)
            m_numbered.erase(at);
        return;
    }
    const auto at = m_spelled.find(id.text());
    if (at != m_spelled.end() && *at == key)
        m_spelled.erase(at);
}

void MessageList::append(const Message &message)
{
    // Growing by hand before the vector is full keeps push_back() from applying its own growth.
    if (m_items.size() == m_items.capacity())
        grow();
    m_items.push_back(stored(message));
    index(size() - 1, size());
}

void MessageList::grow()
{
    // An empty list gets room for 16 rows, then 24, then 36.
    m_items.reserve(std::max<std::size_t>(16, m_items.size() + m_items.size() / 2));
}

void MessageList::prepend(const QList<Message> &older)
{
    const qsizetype count = older.size();
    // Must come before index(), which works out keys from m_first. With 50 older messages and
    // m_first at 0, the new rows get the keys -50 to -1 and the old ones keep theirs.
    m_first -= count;
    std::vector<StoredMessage> items;
    items.reserve(std::size_t(count) + m_items.size());
    for (const Message &message : older)
        items.push_back(stored(message));
    std::move(m_items.begin(), m_items.end(), std::back_inserter(items));
    m_items = std::move(items);
    index(0, count);
}

void MessageList::replace(qsizetype row, const Message &message)
{
    StoredMessage &held = m_items[std::size_t(row)];
    const bool sameId = held.id == message.id;
    // The old id is read from the row, so it is unindexed before the row is overwritten, and the
    // new one is indexed after. With the same id the key stays right and the index needs no
    // change.
    if (!sameId)
        unindex(held.id, m_first + row);
    held = stored(message);
    if (!sameId)
        index(row, row + 1);
}

void MessageList::removeAt(qsizetype row)
{
    // Closes the gap in the keys: with keys 0 to 4 and row 2 removed, 3 and 4 become 2 and 3. Each
    // removal walks the whole index, and m_first stays, even for row 0.
    const qint64 key = m_first + row;
    unindex(m_items[std::size_t(row)].id, key);
    m_items.erase(m_items.begin() + row);
    for (Numbered &numbered : m_numbered) {
        if (numbered.key > key)
            --numbered.key;
    }
    for (qint64 &spelled : m_spelled) {
        if (spelled > key)
            --spelled;
    }
}

void MessageList::assign(const QList<Message> &messages)
{
    // Everything goes before the first stored() call: authorOf() looks up the last row's author,
    // which must not point into an emptied table.
    m_items.clear();
    m_authors.clear();
    m_authorRows.clear();
    m_first = 0;
    m_numbered.clear();
    m_spelled.clear();
    m_items.reserve(std::size_t(messages.size()));
    m_numbered.reserve(std::size_t(messages.size()));
    for (const Message &message : messages)
        m_items.push_back(stored(message));
    index(0, size());
}

void MessageList::setContent(qsizetype row, QStringView content)
{
    m_items[std::size_t(row)].content = PackedText(content);
}

void MessageList::setDelivery(qsizetype row, bool pending, bool failed)
{
    StoredMessage &held = m_items[std::size_t(row)];
    held.pending = pending;
    held.failed = failed;
}

MessageExtras &MessageList::editExtras(qsizetype row)
{
    QSharedDataPointer<MessageExtras> &rare = m_items[std::size_t(row)].rare;
    if (!rare)
        rare = new MessageExtras;
    // data() detaches, so a Message copied out earlier keeps the extras it had. Merely calling
    // this gives the row a record, so reading goes through extras().
    return *rare.data();
}

} // namespace tarvolin
