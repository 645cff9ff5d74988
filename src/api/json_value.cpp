#include "api/json_value.h"

#include <string>
#include <vector>

struct JsonValue::Document
{
    simdjson::dom::document doc;
};

struct JsonValue::Link
{
    std::shared_ptr<const Link> parent;
    std::shared_ptr<const Document> doc;   // the root's link only
    std::string_view key;
    std::int64_t index = -1;
};

namespace {

void appendSegment(std::string &path, std::string_view key, std::int64_t index)
{
    if (index >= 0) {
        path += '[';
        path += std::to_string(index);
        path += ']';
    } else if (!key.empty()) {
        if (!path.empty())
            path += '.';
        path += key;
    }
}

} // namespace

JsonValue JsonValue::parse(QByteArrayView bytes)
{
    // One parser per thread keeps its scratch buffers between documents; each document owns its
    // own tape and strings, so views into it stay valid while it is shared.
    thread_local simdjson::dom::parser parser;
    auto doc = std::make_shared<Document>();
    simdjson::dom::element root;
    const auto error = parser
                           .parse_into_document(doc->doc,
                                                reinterpret_cast<const uint8_t *>(bytes.data()),
                                                std::size_t(bytes.size()))
                           .get(root);
    if (error)
        throw FormatError({}, std::string("not valid JSON: ") + simdjson::error_message(error));
    auto link = std::make_shared<Link>();
    link->doc = std::move(doc);
    return JsonValue(std::move(link), root, {}, -1, true);
}

JsonValue::JsonValue(std::shared_ptr<const Link> parent, simdjson::dom::element element,
                     std::string_view key, std::int64_t index, bool present)
    : m_parent(std::move(parent)), m_element(element), m_key(key), m_index(index),
      m_present(present)
{
}

const std::shared_ptr<const JsonValue::Link> &JsonValue::selfLink() const
{
    // The root, and any value without a key or index of its own, adds nothing to the path.
    if (m_index < 0 && m_key.empty())
        return m_parent;
    if (!m_self)
        m_self = std::make_shared<const Link>(Link{m_parent, nullptr, m_key, m_index});
    return m_self;
}

JsonValue JsonValue::child(simdjson::dom::element element, std::string_view key,
                           std::int64_t index) const
{
    return JsonValue(selfLink(), element, key, index, true);
}

JsonValue JsonValue::missing(std::string_view key) const
{
    // Absent, but a required read of it still names "parent.key".
    if (!m_parent)
        return {};
    return JsonValue(selfLink(), {}, key, -1, false);
}

JsonValue::Kind JsonValue::kind() const
{
    if (!m_present)
        return Kind::Absent;
    switch (m_element.type()) {
    case simdjson::dom::element_type::NULL_VALUE:
        return Kind::Null;
    case simdjson::dom::element_type::BOOL:
        return Kind::Bool;
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
        return Kind::Integer;
    case simdjson::dom::element_type::DOUBLE:
        return Kind::Real;
    case simdjson::dom::element_type::STRING:
        return Kind::Text;
    case simdjson::dom::element_type::ARRAY:
        return Kind::List;
    case simdjson::dom::element_type::OBJECT:
        return Kind::Object;
    }
    return Kind::Null;
}

JsonValue JsonValue::operator[](std::string_view key) const
{
    if (!isObject())
        return missing(key);
    // The child keeps a view of the key: take the document's own copy, not the caller's.
    const simdjson::dom::object object = m_element.get_object().value_unsafe();
    for (const auto field : object) {
        if (field.key == key)
            return child(field.value, field.key, -1);
    }
    return missing(key);
}

std::string JsonValue::path() const
{
    std::vector<const Link *> chain;
    for (const Link *link = m_parent.get(); link; link = link->parent.get())
        chain.push_back(link);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        appendSegment(path, (*it)->key, (*it)->index);
    appendSegment(path, m_key, m_index);
    return path;
}

void JsonValue::fail(std::string_view problem) const
{
    throw FormatError(path(), std::string(problem));
}

void JsonValue::wrongKind(const char *wanted) const
{
    static const char *const names[] = {"absent", "null",  "a flag",  "an integer",
                                        "a real", "a text", "a list", "an object"};
    fail(std::string("expected ") + wanted + ", found " + names[int(kind())]);
}

bool JsonValue::flag() const
{
    if (!isBool())
        wrongKind("a flag");
    return m_element.get_bool().value_unsafe();
}

std::int64_t JsonValue::integer() const
{
    if (!isInteger())
        wrongKind("an integer");
    std::int64_t value;
    if (m_element.get_int64().get(value))
        fail("integer out of range");
    return value;
}

double JsonValue::real() const
{
    if (!isNumber())
        wrongKind("a number");
    if (m_element.is_double())
        return m_element.get_double().value_unsafe();
    if (m_element.is_int64())
        return double(m_element.get_int64().value_unsafe());
    return double(m_element.get_uint64().value_unsafe());
}

std::int64_t JsonValue::truncated() const
{
    if (isInteger())
        return integer();
    const double value = real();
    if (!(value > -9.2e18 && value < 9.2e18))
        fail("number out of range");
    return std::int64_t(value);
}

std::string_view JsonValue::textView() const
{
    if (!isText())
        wrongKind("a text");
    return m_element.get_string().value_unsafe();
}

QString JsonValue::text() const
{
    const std::string_view view = textView();
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

bool JsonValue::flagOr(bool fallback) const
{
    return isNull() ? fallback : flag();
}

std::int64_t JsonValue::integerOr(std::int64_t fallback) const
{
    return isNull() ? fallback : integer();
}

double JsonValue::realOr(double fallback) const
{
    return isNull() ? fallback : real();
}

QString JsonValue::textOr(const QString &fallback) const
{
    return isNull() ? fallback : text();
}

std::optional<QString> JsonValue::optText() const
{
    if (isNull())
        return std::nullopt;
    return text();
}

std::optional<std::int64_t> JsonValue::optInteger() const
{
    if (isNull())
        return std::nullopt;
    return integer();
}

std::size_t JsonValue::size() const
{
    if (!isList())
        wrongKind("a list");
    return m_element.get_array().value_unsafe().size();
}

std::size_t JsonValue::fieldCount() const
{
    if (!isObject())
        wrongKind("an object");
    return m_element.get_object().value_unsafe().size();
}

JsonValue::ListRange JsonValue::items() const
{
    ListRange range;
    if (isNull())
        return range;
    range.m_size = size();
    range.m_list = *this;
    return range;
}

JsonValue::ListIterator JsonValue::ListRange::begin() const
{
    ListIterator it;
    it.m_list = &m_list;
    if (m_size > 0)
        it.m_it = m_list.m_element.get_array().value_unsafe().begin();
    return it;
}

JsonValue::ListIterator JsonValue::ListRange::end() const
{
    ListIterator it;
    it.m_list = &m_list;
    it.m_index = std::int64_t(m_size);
    return it;
}

JsonValue JsonValue::ListIterator::operator*() const
{
    return m_list->child(*m_it, {}, m_index);
}

QByteArray JsonValue::toJsonText() const
{
    if (!m_present)
        return "null";
    const std::string text = simdjson::minify(m_element);
    return QByteArray(text.data(), qsizetype(text.size()));
}
