// A strict, read-only view of one value of a parsed JSON document. Copies are cheap and share
// the document; typed getters throw FormatError naming the key path of the value.
#pragma once

#include "api/errors.h"

#include <QByteArray>
#include <QString>

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class JsonValue
{
public:
    enum class Kind { Absent, Null, Bool, Integer, Real, Text, List, Object };

    // The absent value: what a missing key reads as.
    JsonValue() = default;

    // Parses `bytes` as one JSON document; rejects invalid UTF-8 and invalid JSON.
    static JsonValue parse(QByteArrayView bytes);

    Kind kind() const;
    bool isAbsent() const { return !m_present; }
    // Absent or JSON null: both mean "no value" to an optional key.
    bool isNull() const { return kind() == Kind::Absent || kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }
    bool isText() const { return kind() == Kind::Text; }
    bool isList() const { return kind() == Kind::List; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isTrue() const { return isBool() && m_element.get_bool().value_unsafe(); }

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

    // Objects: calls fn(key, value) for every member in document order.
    template<typename Fn>
    void forEachField(Fn &&fn) const;
    std::size_t fieldCount() const;

    // The key path of this value in its document, for messages.
    std::string path() const;
    [[noreturn]] void fail(std::string_view problem) const;
    // This value written back as compact JSON text.
    QByteArray toJsonText() const;

private:
    struct Document;
    struct Link;
    JsonValue(std::shared_ptr<const Link> parent, simdjson::dom::element element,
              std::string_view key, std::int64_t index, bool present);
    JsonValue child(simdjson::dom::element element, std::string_view key, std::int64_t index) const;
    JsonValue missing(std::string_view key) const;
    const std::shared_ptr<const Link> &selfLink() const;
    [[noreturn]] void wrongKind(const char *wanted) const;

    // The path is a chain of links from the root, whose link owns the document. A value holds
    // its parent's link plus its own key or index, so reading a field allocates nothing; a value's
    // own link is made once, when a value inside it is read. The text of a path is built only
    // for an error.
    std::shared_ptr<const Link> m_parent;
    simdjson::dom::element m_element;
    std::string_view m_key;
    std::int64_t m_index = -1;
    bool m_present = false;
    mutable std::shared_ptr<const Link> m_self;
};

class JsonValue::ListIterator
{
public:
    using difference_type = std::ptrdiff_t;
    using value_type = JsonValue;

    JsonValue operator*() const;
    ListIterator &operator++()
    {
        ++m_it;
        ++m_index;
        return *this;
    }
    bool operator==(const ListIterator &other) const { return m_index == other.m_index; }

private:
    friend class JsonValue;
    const JsonValue *m_list = nullptr;
    simdjson::dom::array::iterator m_it;
    std::int64_t m_index = 0;
};

class JsonValue::ListRange
{
public:
    ListIterator begin() const;
    ListIterator end() const;
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    friend class JsonValue;
    JsonValue m_list;   // the list itself, kept alive with its document
    std::size_t m_size = 0;
};

template<typename Fn>
void JsonValue::forEachField(Fn &&fn) const
{
    if (!isObject())
        wrongKind("an object");
    const simdjson::dom::object object = m_element.get_object().value_unsafe();
    for (const auto field : object)
        fn(field.key, child(field.value, field.key, -1));
}
