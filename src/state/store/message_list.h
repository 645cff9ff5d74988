// One channel's loaded messages, held compactly: the channel is the list's, each author an entry
// of the list's table of authors, each text one byte a character where it can be. Read in place
// through HeldMessage views; a view turns into a Message where a whole copy is needed.
#pragma once

#include "api/models/message.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolin {

// A text in one allocation: Latin-1 when every character fits, else UTF-16 as it came. Reads
// back exactly as it was given.
class PackedText
{
public:
    PackedText() = default;
    explicit PackedText(QStringView text);
    PackedText(const PackedText &other);
    PackedText(PackedText &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    PackedText &operator=(const PackedText &other);
    PackedText &operator=(PackedText &&other) noexcept;
    ~PackedText();

    bool isEmpty() const { return m_block == nullptr; }
    qsizetype size() const;
    QString text() const;

private:
    std::size_t bytes() const;

    // A header, the length shifted left by one with the low bit set for UTF-16, then the characters.
    std::uint64_t *m_block = nullptr;   // null for the empty text
};

// Who wrote a message, as the messages of a list share it.
struct MessageAuthor
{
    MessageId id;   // empty when the author is not known
    QString name;
    std::optional<QString> avatarUrl;

    friend bool operator==(const MessageAuthor &a, const MessageAuthor &b) = default;
};

size_t qHash(const MessageAuthor &author, size_t seed = 0);

class MessageList;

// What a list holds of one message.
struct StoredMessage
{
    MessageId id;
    MessageId nonce;
    QDateTime createdAt;
    PackedText content;
    QSharedDataPointer<MessageExtras> rare;
    std::uint32_t author = 0;   // the row of the list's table of authors
    bool pinned : 1 = false;
    bool mentionsEveryone : 1 = false;
    bool pending : 1 = false;
    bool failed : 1 = false;
};

// One held message, read in place; valid until its list changes.
class HeldMessage
{
public:
    const MessageId &id() const { return m_held->id; }
    const QString &channelId() const;
    const MessageAuthor &author() const;
    const MessageId &authorId() const { return author().id; }
    const QString &authorName() const { return author().name; }
    const MessageId &nonce() const { return m_held->nonce; }
    const QDateTime &createdAt() const { return m_held->createdAt; }
    QString content() const { return m_held->content.text(); }
    const MessageExtras &extras() const;
    bool pinned() const { return m_held->pinned; }
    bool pending() const { return m_held->pending; }
    bool failed() const { return m_held->failed; }

    Message message() const;
    // Implicit: a view stands for its message wherever a whole one is wanted.
    operator Message() const { return message(); }   // NOLINT(google-explicit-constructor)

private:
    friend class MessageList;
    HeldMessage(const MessageList &list, const StoredMessage &held) : m_list(&list), m_held(&held) {}

    const MessageList *m_list;
    const StoredMessage *m_held;
};

// One channel's loaded messages, oldest first, with the row of each id. Rows are kept right
// through prepends without touching the index: each message keeps its key, and a key's row is
// the key less the key of the first row. Ids that are numbers, nearly all of them, are found by
// halving a list in their order; the others are hashed.
class MessageList
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;
        using value_type = HeldMessage;
        using difference_type = std::ptrdiff_t;
        using reference = HeldMessage;

        const_iterator() = default;
        HeldMessage operator*() const { return (*m_list)[m_row]; }
        const_iterator &operator++() { ++m_row; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++m_row; return was; }
        const_iterator &operator--() { --m_row; return *this; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_row - b.m_row; }
        friend bool operator==(const_iterator a, const_iterator b) = default;

    private:
        friend class MessageList;
        const_iterator(const MessageList &list, qsizetype row) : m_list(&list), m_row(row) {}

        const MessageList *m_list = nullptr;
        qsizetype m_row = 0;
    };

    explicit MessageList(QString channelId = {}) : m_channelId(std::move(channelId)) {}

    const QString &channelId() const { return m_channelId; }
    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    HeldMessage operator[](qsizetype row) const { return {*this, m_items[std::size_t(row)]}; }
    HeldMessage first() const { return (*this)[0]; }
    HeldMessage last() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }
    // -1 when the id is not listed.
    qsizetype rowOf(const QString &id) const;
    qsizetype rowOf(const MessageId &id) const;

    void append(const Message &message);
    // Puts `older` before the first row, in its order.
    void prepend(const QList<Message> &older);
    // The message may come under another id, as the server's copy of a pending one does.
    void replace(qsizetype row, const Message &message);
    void removeAt(qsizetype row);
    void assign(const QList<Message> &messages);

    // The parts the store changes in place.
    void setContent(qsizetype row, QStringView content);
    void setPinned(qsizetype row, bool pinned) { m_items[std::size_t(row)].pinned = pinned; }
    void clearNonce(qsizetype row) { m_items[std::size_t(row)].nonce = {}; }
    void setDelivery(qsizetype row, bool pending, bool failed);
    MessageExtras &editExtras(qsizetype row);

private:
    friend class HeldMessage;

    struct Numbered
    {
        std::uint64_t id;
        qint64 key;
    };

    StoredMessage stored(const Message &message);
    std::uint32_t authorOf(const Message &message);
    qsizetype rowOfKey(std::optional<qint64> key) const;
    std::optional<qint64> keyOf(std::uint64_t id) const;
    // Indexes rows begin .. end - 1; an id listed already takes its new row.
    void index(qsizetype begin, qsizetype end);
    // Forgets the id if it names the row of `key`.
    void unindex(const MessageId &id, qint64 key);
    // Makes room for half as many rows again: a long channel's spare rows would cost as much
    // as its messages if the list doubled.
    void grow();

    QString m_channelId;
    std::vector<StoredMessage> m_items;
    std::vector<MessageAuthor> m_authors;
    QHash<MessageAuthor, std::uint32_t> m_authorRows;
    std::vector<Numbered> m_numbered;   // by id
    QHash<QString, qint64> m_spelled;
    qint64 m_first = 0;   // the key of row 0
};

} // namespace tarvolin
