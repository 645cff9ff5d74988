#include "api/json_value.h"

#include "api/json_fields.h"
#include "api/page_warmer.h"

#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace tarvolin {

// A list or object word of the tape also holds its element count, which saturates at 0xFFFFFF.
struct JsonValue::Document : Tape
{
    simdjson::dom::document doc;
    // A large document's: readies its buffers, then frees the parse's scratch buffers. Joined
    // before the buffers go.
    std::optional<PageWarmer> warmer;

    // A document for `size` bytes of JSON, from the pool when it holds one.
    static Document *take(std::size_t size);
    // Called when the last value of `doc` goes.
    static void giveBack(Document *doc);

    class Pool;
    static Pool &pool();
};

namespace {

constexpr std::size_t kSaturatedCount = 0xFFFFFF;

// Eight bytes at a time: ids and names are most of a large document's texts.
bool isAscii(std::string_view text)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & kHighBits)
            return false;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// What a large document is expected to write of its buffers, per byte of its text: the structural
// index (4 bytes per structural character), the tape (8 bytes per value, 16 per number) and the
// strings (each with a length and a terminator). Measured on READYs, mostly ids, names and keys;
// a document that writes more faults the rest in itself. Each is well within what simdjson
// allocates for the worst case.
constexpr std::size_t kIndexPerByte = 1;
constexpr std::size_t kTapePerByte = 1;
constexpr std::size_t kStringsPerEightBytes = 9;

} // namespace

// Documents come back to the pool when their last value goes, so that their tape and strings,
// already faulted in, serve the next parse: a few small ones for events and answers. A large one
// (a READY) is freed instead: it comes once a connection, and kept it would hold several times
// its text for the whole run.
class JsonValue::Document::Pool
{
public:
    static constexpr std::size_t kSmall = 8;
    static constexpr std::size_t kSmallCapacity = std::size_t(1) << 20;

    // None when the pool holds none to fit.
    std::unique_ptr<Document> take(std::size_t size)
    {
        const std::lock_guard lock(m_mutex);
        if (size > kSmallCapacity || m_small.empty())
            return nullptr;
        std::unique_ptr<Document> doc = std::move(m_small.back());
        m_small.pop_back();
        return doc;
    }

    // Drops `doc` when the pool has no room for it.
    void keep(std::unique_ptr<Document> doc)
    {
        const std::size_t capacity = doc->doc.capacity();
        const std::lock_guard lock(m_mutex);
        if (capacity <= kSmallCapacity && m_small.size() < kSmall)
            m_small.push_back(std::move(doc));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Document>> m_small;
};

JsonValue::Document::Pool &JsonValue::Document::pool()
{
    // Never destroyed: a value in a static may give its document back at exit.
    static Pool *const instance = new Pool;
    return *instance;
}

JsonValue::Document *JsonValue::Document::take(std::size_t size)
{
    std::unique_ptr<Document> doc = pool().take(size);
    return doc ? doc.release() : new Document;
}

void JsonValue::Document::giveBack(Document *doc)
{
    pool().keep(std::unique_ptr<Document>(doc));
}

namespace {

void appendIndex(std::string &path, std::size_t index)
{
    path += '[';
    path += std::to_string(index);
    path += ']';
}

void appendKey(std::string &path, std::string_view key)
{
    if (key.empty())
        return;
    if (!path.empty())
        path += '.';
    path += key;
}

} // namespace

JsonValue::JsonValue(const JsonValue &other)
    : m_doc(other.m_doc), m_index(other.m_index), m_present(other.m_present),
      m_owner(other.m_doc != nullptr), m_key(other.m_key), m_missingAbove(other.m_missingAbove)
{
    if (m_owner)
        retain();
}

JsonValue::JsonValue(JsonValue &&other) noexcept
    : m_doc(other.m_doc), m_index(other.m_index), m_present(other.m_present),
      m_owner(other.m_owner), m_key(other.m_key), m_missingAbove(std::move(other.m_missingAbove))
{
    // A borrowed value moved from still becomes a value of its own.
    if (m_doc && !m_owner) {
        m_owner = true;
        retain();
    }
    other.forget();
}

JsonValue &JsonValue::operator=(const JsonValue &other)
{
    if (this != &other)
        *this = JsonValue(other);
    return *this;
}

JsonValue &JsonValue::operator=(JsonValue &&other) noexcept
{
    if (this == &other)
        return *this;
    if (m_owner)
        release();
    m_doc = other.m_doc;
    m_index = other.m_index;
    m_present = other.m_present;
    m_owner = other.m_owner;
    m_key = other.m_key;
    m_missingAbove = std::move(other.m_missingAbove);
    if (m_doc && !m_owner) {
        m_owner = true;
        retain();
    }
    other.forget();
    return *this;
}

void JsonValue::forget()
{
    // What is left of a moved value is the plain absent value.
    m_doc = nullptr;
    m_owner = false;
    m_present = false;
    m_index = 0;
    m_key = {};
}

void JsonValue::retain()
{
    m_doc->shares.fetch_add(1, std::memory_order_relaxed);
}

void JsonValue::release()
{
    m_owner = false;
    if (m_doc->shares.fetch_sub(1, std::memory_order_acq_rel) == 1)
        Document::giveBack(static_cast<Document *>(m_doc));
}

void JsonValue::mapLargeBuffersApart()
{
#ifdef __GLIBC__
    // The allocator would serve large buffers from its heap once it has seen one freed, and keep
    // their pages when they are freed in turn, for the store's allocations to fill in.
    static std::once_flag mapApart;
    std::call_once(mapApart, [] { mallopt(M_MMAP_THRESHOLD, int(Document::Pool::kSmallCapacity)); });
#endif
}

JsonValue JsonValue::parse(QByteArrayView bytes)
{
    return parse(bytes, false);
}

JsonValue JsonValue::parse(const QByteArray &bytes)
{
    // Raw and literal arrays report no capacity, so they are copied.
    return parse(QByteArrayView(bytes),
                 bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING));
}

namespace {

// A large document's buffers are fresh each time: their pages are faulted in on another thread
// while the parse runs, each a little ahead of the parse's first write to it. That thread also
// frees the parse's own buffers, which a large document does not keep.
simdjson::error_code parseLarge(simdjson::dom::document &doc, std::optional<PageWarmer> &warmer,
                                const uint8_t *input, std::size_t size, bool padded)
{
    struct Scratch
    {
        simdjson::dom::parser parser;
        std::unique_ptr<uint8_t[]> copy;
    };
    auto scratch = std::make_shared<Scratch>();
    // Allocated here rather than by the parse, to be readied before their first write.
    simdjson::error_code error = scratch->parser.allocate(size);
    if (!error)
        error = doc.allocate(size);
    if (!error && !padded) {
        scratch->copy.reset(new (std::nothrow) uint8_t[size + simdjson::SIMDJSON_PADDING]);
        if (!scratch->copy)
            error = simdjson::MEMALLOC;
    }
    if (error)
        return error;
    uint8_t *copy = scratch->copy.get();
    // The copy is written first, then the index by stage 1, then the tape and strings together.
    warmer.emplace(std::vector<PageWarmer::Stage>{
        {{copy, copy ? size : 0}},
        {{scratch->parser.implementation->structural_indexes.get(), size * kIndexPerByte}},
        {{doc.tape.get(), size * kTapePerByte}, {doc.string_buf.get(), size / 8 * kStringsPerEightBytes}},
    });
    if (copy) {
        std::memcpy(copy, input, size);
        std::memset(copy + size, 0, simdjson::SIMDJSON_PADDING);
        input = copy;
    }
    error = scratch->parser.parse_into_document(doc, input, size, false).error();
    warmer->drop(std::move(scratch));
    return error;
}

} // namespace

JsonValue JsonValue::parse(QByteArrayView bytes, bool padded)
{
    // An empty array may have no storage at all, and the parser would copy from a null address.
    if (bytes.isEmpty())
        throw FormatError({}, std::string("not valid JSON: ") + simdjson::error_message(simdjson::EMPTY));
    // One parser per thread keeps its scratch buffers between documents; each document owns its
    // own tape and strings, so views into it stay valid while it is shared. A large document
    // gets a parser of its own, so that its scratch buffers go with it.
    thread_local simdjson::dom::parser kept;
    const std::size_t size = std::size_t(bytes.size());
    const bool large = size > Document::Pool::kSmallCapacity;
    if (large)
        mapLargeBuffersApart();
    const auto giveBack = [](Document *doc) { Document::giveBack(doc); };
    std::unique_ptr<Document, decltype(giveBack)> doc(Document::take(size), giveBack);
    const auto *input = reinterpret_cast<const uint8_t *>(bytes.data());
    const simdjson::error_code error = large ? parseLarge(doc->doc, doc->warmer, input, size, padded)
                                             : kept.parse_into_document(doc->doc, input, size, !padded).error();
    if (error)
        throw FormatError({}, std::string("not valid JSON: ") + simdjson::error_message(error));
    doc->words = doc->doc.tape.get();
    doc->strings = doc->doc.string_buf.get();
    return JsonValue(doc.release(), 1, true);
}

std::size_t JsonValue::countOf(char open) const
{
    const std::uint64_t w = word(m_index);
    const std::size_t count = std::size_t(w >> 32) & kSaturatedCount;
    if (count < kSaturatedCount)
        return count;
    // The tape's count stops there: count the elements themselves.
    std::size_t counted = 0;
    const std::uint32_t end = std::uint32_t(w) - 1;
    for (std::uint32_t at = m_index + 1; at < end; at = after(open == '{' ? at + 1 : at))
        ++counted;
    return counted;
}

JsonValue JsonValue::missing(std::string_view key) const
{
    // Absent, but a required read of it still names "parent.key".
    JsonValue value;
    if (!m_doc)
        return value;
    value.m_doc = m_doc;
    value.m_owner = true;
    value.retain();
    value.m_index = m_index;
    value.m_key = key;
    if (!m_present) {
        std::string above = m_missingAbove ? *m_missingAbove : std::string();
        appendKey(above, m_key);
        value.m_missingAbove = std::make_shared<const std::string>(std::move(above));
    }
    return value;
}

JsonValue JsonValue::operator[](std::string_view key) const
{
    if (!isObject())
        return missing(key);
    const std::uint32_t end = after(m_index) - 1;
    for (std::uint32_t at = m_index + 1; at < end; at = after(at + 1)) {
        if (textAt(at) == key)
            return JsonValue(m_doc, at + 1, true);
    }
    return missing(key);
}

std::string JsonValue::path() const
{
    std::string path;
    if (!m_doc)
        return path;
    // Walk down from the root to this value's position, skipping whole siblings.
    const std::uint32_t target = m_index;
    std::uint32_t at = 1;
    while (at != target) {
        const std::uint64_t w = word(at);
        const char open = char(w >> 56);
        const std::uint32_t end = std::uint32_t(w) - 1;
        std::uint32_t child = at + 1;
        std::size_t index = 0;
        bool found = false;
        while (child < end && !found) {
            const std::uint32_t value = open == '{' ? child + 1 : child;
            const std::uint32_t next = after(value);
            found = target >= value && target < next;
            if (!found) {
                child = next;
                ++index;
            } else if (open == '{') {
                appendKey(path, textAt(child));
                at = value;
            } else {
                appendIndex(path, index);
                at = value;
            }
        }
        if (!found)
            break;
    }
    if (!m_present) {
        if (m_missingAbove)
            appendKey(path, *m_missingAbove);
        appendKey(path, m_key);
    }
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
    return type() == 't';
}

std::int64_t JsonValue::integer() const
{
    if (!isInteger())
        wrongKind("an integer");
    // Only integers above the signed range are stored unsigned.
    if (type() == 'u')
        fail("integer out of range");
    return std::int64_t(word(m_index + 1));
}

double JsonValue::real() const
{
    if (!isNumber())
        wrongKind("a number");
    const std::uint64_t bits = word(m_index + 1);
    switch (type()) {
    case 'd': {
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case 'l':
        return double(std::int64_t(bits));
    default:
        return double(bits);
    }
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
    return textAt(m_index);
}

QString JsonValue::text() const
{
    const std::string_view view = textView();
    // Most texts (ids, names, addresses) are plain ASCII, which reads the same as Latin-1 and
    // widens without the work of decoding.
    if (isAscii(view))
        return QString::fromLatin1(view.data(), qsizetype(view.size()));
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
    return countOf('[');
}

std::size_t JsonValue::fieldCount() const
{
    if (!isObject())
        wrongKind("an object");
    return countOf('{');
}

JsonValue::ListRange JsonValue::items() const
{
    ListRange range;
    if (isNull())
        return range;
    if (!isList())
        wrongKind("a list");
    range.m_begin = m_index + 1;
    range.m_end = after(m_index) - 1;
    // An empty list, as most of a message's are, needs no hold on its document.
    if (!range.empty())
        range.m_list = *this;
    return range;
}

std::size_t JsonValue::ListRange::size() const
{
    if (m_count != kWholeList)
        return m_count;
    return empty() ? 0 : m_list.countOf('[');
}

std::vector<JsonValue::ListRange> JsonValue::ListRange::split(std::size_t parts) const
{
    std::vector<ListRange> ranges;
    const std::size_t count = size();
    parts = std::min(parts, count);
    if (parts == 0)
        return ranges;
    ranges.reserve(parts);
    std::uint32_t at = m_begin;
    std::size_t passed = 0;
    for (std::size_t part = 1; part <= parts; ++part) {
        ListRange range;
        range.m_list = m_list;
        range.m_begin = at;
        const std::size_t upTo = count * part / parts;
        range.m_count = upTo - passed;
        for (; passed < upTo; ++passed)
            at = m_list.after(at);
        range.m_end = at;
        ranges.push_back(std::move(range));
    }
    return ranges;
}

JsonValue::ListIterator JsonValue::ListRange::begin() const
{
    ListIterator it;
    // Borrowed from the range, which holds the document while it is iterated: threads reading
    // parts of one document would otherwise take and drop a share per list.
    if (!empty()) {
        it.m_item.m_doc = m_list.m_doc;
        it.m_item.m_present = true;
    }
    it.m_item.m_index = m_begin;
    return it;
}

JsonValue::ListIterator JsonValue::ListRange::end() const
{
    ListIterator it;
    it.m_item.m_index = m_end;
    return it;
}

namespace {

// Writes the value at `at` through simdjson's own compact formatter, so the text is what its
// minifier would give; returns the position past the value.
template<typename Write>
std::uint32_t writeValue(const simdjson::dom::document &doc, std::uint32_t at,
                         simdjson::internal::mini_formatter &out, const Write &textAt)
{
    const std::uint64_t w = doc.tape[at];
    switch (char(w >> 56)) {
    case '{': {
        out.start_object();
        const std::uint32_t end = std::uint32_t(w) - 1;
        bool first = true;
        std::uint32_t child = at + 1;
        while (child < end) {
            if (!first)
                out.comma();
            first = false;
            out.key(textAt(child));
            child = writeValue(doc, child + 1, out, textAt);
        }
        out.end_object();
        return end + 1;
    }
    case '[': {
        out.start_array();
        const std::uint32_t end = std::uint32_t(w) - 1;
        bool first = true;
        std::uint32_t child = at + 1;
        while (child < end) {
            if (!first)
                out.comma();
            first = false;
            child = writeValue(doc, child, out, textAt);
        }
        out.end_array();
        return end + 1;
    }
    case '"':
        out.string(textAt(at));
        return at + 1;
    case 'l':
        out.number(std::int64_t(doc.tape[at + 1]));
        return at + 2;
    case 'u':
        out.number(std::uint64_t(doc.tape[at + 1]));
        return at + 2;
    case 'd': {
        double value;
        std::memcpy(&value, &doc.tape[at + 1], sizeof value);
        out.number(value);
        return at + 2;
    }
    case 't':
        out.true_atom();
        return at + 1;
    case 'f':
        out.false_atom();
        return at + 1;
    default:
        out.null_atom();
        return at + 1;
    }
}

} // namespace

QByteArray JsonValue::toJsonText() const
{
    if (!m_present)
        return "null";
    simdjson::internal::mini_formatter out;
    writeValue(static_cast<const Document *>(m_doc)->doc, m_index, out, [this](std::uint32_t at) { return textAt(at); });
    const std::string_view text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

namespace {

std::uint64_t load8(const char *at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

std::uint32_t load4(const char *at)
{
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Keys are short: compared in two overlapping words, without a call, reading only their bytes.
bool sameKey(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    const char *p = a.data();
    const char *q = b.data();
    if (n >= 8) {
        if (load8(p) != load8(q) || load8(p + n - 8) != load8(q + n - 8))
            return false;
        return n <= 16 || std::memcmp(p + 8, q + 8, n - 16) == 0;
    }
    if (n >= 4)
        return load4(p) == load4(q) && load4(p + n - 4) == load4(q + n - 4);
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != q[i])
            return false;
    }
    return true;
}

} // namespace

void JsonFieldReader::read(const JsonValue &object, const std::string_view *keys,
                           const std::uint8_t *starts, const std::uint8_t *order,
                           JsonValue *fields, std::size_t count)
{
    if (!object.isObject()) {
        std::size_t made = 0;
        try {
            for (; made < count; ++made)
                new (fields + made) JsonValue(object.missing(keys[made]));
        } catch (...) {
            std::destroy_n(fields, made);
            throw;
        }
        return;
    }
    // Where each key's value is, for the keys in `found`; of repeated keys the first counts.
    std::uint32_t positions[kMaxKeys];
    std::uint64_t found = 0;
    const std::uint32_t end = object.after(object.m_index) - 1;
    for (std::uint32_t at = object.m_index + 1; at < end; at = object.after(at + 1)) {
        const std::string_view key = object.textAt(at);
        const std::size_t group = groupOf(key.size());
        for (std::size_t j = starts[group]; j < starts[group + 1]; ++j) {
            const std::size_t i = order[j];
            if (!sameKey(key, keys[i]))
                continue;
            const std::uint64_t bit = std::uint64_t(1) << i;
            if (!(found & bit)) {
                found |= bit;
                positions[i] = at + 1;
            }
            break;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (found & (std::uint64_t(1) << i)) {
            new (fields + i) JsonValue(object.m_doc, positions[i], false);
        } else {
            JsonValue *field = new (fields + i) JsonValue(object.m_doc, object.m_index, false);
            field->m_present = false;
            field->m_key = keys[i];
        }
    }
}

} // namespace tarvolin
