// A strict, read-only view of one value of a parsed JSON document. Copies are cheap and share
// the document; typed getters throw FormatError naming the key path of the value.
#pragma once

#include "api/errors.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvolin {

class JsonValue
{
public:
    enum class Kind { Absent, Null, Bool, Integer, Real, Text, List, Object };

    // The absent value: what a missing key reads as.
    JsonValue() = default;
    JsonValue(const JsonValue &other);
    JsonValue(JsonValue &&other) noexcept;
    JsonValue &operator=(const JsonValue &other);
    JsonValue &operator=(JsonValue &&other) noexcept;
    ~JsonValue()
    {
        if (m_owner)
            release();
    }

    // Parses `bytes` as one JSON document; rejects invalid UTF-8 and invalid JSON.
    static JsonValue parse(QByteArrayView bytes);
    // The same, read in place when the array has room for the parser's padding past its end (as
    // QString::toUtf8() leaves), rather than from a padded copy.
    static JsonValue parse(const QByteArray &bytes);
    static JsonValue parse(const char *text) { return parse(QByteArrayView(text)); }
    // From now on, has every buffer past a megabyte (a large document's, the text of the frame
    // that carries it) mapped apart from the heap, so that freeing one gives all its pages back.
    // A large parse does so itself; the gateway does before its first frame.
    static void mapLargeBuffersApart();

    Kind kind() const
    {
        if (!m_present)
            return Kind::Absent;
        switch (type()) {
        case 't':
        case 'f':
            return Kind::Bool;
        case 'l':
        case 'u':
            return Kind::Integer;
        case 'd':
            return Kind::Real;
        case '"':
            return Kind::Text;
        case '[':
            return Kind::List;
        case '{':
            return Kind::Object;
        default:
            return Kind::Null;
        }
    }
    bool isAbsent() const { return !m_present; }
    // Absent or JSON null: both mean "no value" to an optional key.
    bool isNull() const { return kind() == Kind::Absent || kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }
    bool isText() const { return kind() == Kind::Text; }
    bool isList() const { return kind() == Kind::List; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isTrue() const { return m_present && type() == 't'; }

    // The member `key` of an object; absent when this is not an object or has no such key. A
    // missing member still names its path for a failed required read, so it keeps `key` by view:
    // pass a key that outlives the value (a literal).
    JsonValue operator[](std::string_view key) const;
    bool contains(std::string_view key) const { return !(*this)[key].isAbsent(); }

    // Required reads: throw FormatError when the value is absent, null or of another kind.
    bool flag() const;
    std::int64_t integer() const;           // a JSON integer only; 5.0 fails
    double real() const;                     // any JSON number
    std::int64_t truncated() const;          // any JSON number, toward zero
    QString text() const;
    std::string_view textView() const;       // valid as long as any copy of the document lives

    // Optional reads: absent or null give the fallback; another kind still fails.
    bool flagOr(bool fallback) const;
    std::int64_t integerOr(std::int64_t fallback) const;
    double realOr(double fallback) const;
    QString textOr(const QString &fallback) const;
    std::optional<QString> optText() const;
    std::optional<std::int64_t> optInteger() const;

    // Lists: size() and iteration need a JSON array (throws otherwise); absent or null reads as an
    // empty list through items().
    class ListIterator;
    class ListRange;
    ListRange items() const;   // absent or null give an empty range; anything else must be a list
    std::size_t size() const;

    // Objects: calls fn(key, value) for every member in document order. The value passed is only
    // valid during the call; copy it to keep it.
    template<typename Fn>
    void forEachField(Fn &&fn) const;
    std::size_t fieldCount() const;

    // The key path of this value in its document, for messages.
    std::string path() const;
    [[noreturn]] void fail(std::string_view problem) const;
    // This value written back as compact JSON text.
    QByteArray toJsonText() const;

private:
    // What values read of a parsed document: simdjson's tape (one word per value, two for
    // numbers, the type in the top byte; a list or object word holds the position past its end)
    // and its strings (each a 32-bit length, then the bytes).
    struct Tape
    {
        const std::uint64_t *words = nullptr;
        const std::uint8_t *strings = nullptr;
        // Apart from the pointers above, which every read loads: threads reading one document
        // take and drop shares all the time.
        alignas(64) std::atomic<int> shares{0};
    };
    struct Document;
    friend class JsonFieldReader;

    // `padded`: the bytes past the end can be read.
    static JsonValue parse(QByteArrayView bytes, bool padded);

    // A value of `doc` at tape position `index`; a borrowed one takes no share of the document,
    // so it must not outlive the value it was read from (only ever handed out by reference).
    JsonValue(Tape *doc, std::uint32_t index, bool owner)
        : m_doc(doc), m_index(index), m_present(true), m_owner(owner)
    {
        if (owner)
            retain();
    }
    std::uint64_t word(std::uint32_t index) const { return m_doc->words[index]; }
    char type() const { return char(word(m_index) >> 56); }
    // The position past the value at `index`.
    std::uint32_t after(std::uint32_t index) const
    {
        const std::uint64_t w = word(index);
        switch (char(w >> 56)) {
        case '[':
        case '{':
            return std::uint32_t(w);
        case 'l':
        case 'u':
        case 'd':
            return index + 2;
        default:
            return index + 1;
        }
    }
    std::string_view textAt(std::uint32_t index) const
    {
        const std::uint8_t *at = m_doc->strings + (word(index) & 0x00FFFFFFFFFFFFFFull);
        std::uint32_t length;
        std::memcpy(&length, at, sizeof length);
        return {reinterpret_cast<const char *>(at + sizeof length), length};
    }
    std::size_t countOf(char open) const;
    JsonValue missing(std::string_view key) const;
    void setBorrowed(std::uint32_t index) { m_index = index; }
    void retain();
    void release();
    void forget();
    [[noreturn]] void wrongKind(const char *wanted) const;

    // A value is a position in its document's tape; the path of a present value is found from
    // the tape only when a message needs it. An absent value keeps the position of the nearest
    // value that is present, the keys missing below it (rarely more than one) and its own key.
    Tape *m_doc = nullptr;
    std::uint32_t m_index = 0;
    bool m_present = false;
    bool m_owner = false;
    std::string_view m_key;
    std::shared_ptr<const std::string> m_missingAbove;
};

class JsonValue::ListIterator
{
public:
    using difference_type = std::ptrdiff_t;
    using value_type = JsonValue;

    // The element is valid until the iterator moves on; copy it to keep it. The iterator is valid
    // while its range is.
    const JsonValue &operator*() const { return m_item; }
    const JsonValue *operator->() const { return &m_item; }
    ListIterator &operator++()
    {
        m_item.m_index = m_item.after(m_item.m_index);
        return *this;
    }
    bool operator==(const ListIterator &other) const { return m_item.m_index == other.m_item.m_index; }

private:
    friend class JsonValue;
    JsonValue m_item;
};

class JsonValue::ListRange
{
public:
    ListIterator begin() const;
    ListIterator end() const;
    // Counted from the document, however long the list.
    std::size_t size() const;
    bool empty() const { return m_begin == m_end; }
    // The elements cut into at most `parts` consecutive ranges of nearly equal counts, in order,
    // so that each can be read on a thread of its own; none for an empty list.
    std::vector<ListRange> split(std::size_t parts) const;

private:
    friend class JsonValue;
    JsonValue m_list;   // the list itself, kept alive with its document
    std::uint32_t m_begin = 0;
    std::uint32_t m_end = 0;
    // A part of a list knows its count; a whole one reads it from the document.
    static constexpr std::size_t kWholeList = ~std::size_t(0);
    std::size_t m_count = kWholeList;
};

template<typename Fn>
void JsonValue::forEachField(Fn &&fn) const
{
    if (!isObject())
        wrongKind("an object");
    JsonValue value(m_doc, 0, false);
    const std::uint32_t end = after(m_index) - 1;
    for (std::uint32_t at = m_index + 1; at < end; at = after(at + 1)) {
        value.setBorrowed(at + 1);
        fn(textAt(at), std::as_const(value));
    }
}

} // namespace tarvolin
