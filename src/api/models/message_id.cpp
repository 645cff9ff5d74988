#include "api/models/message_id.h"

#include "api/models/model_reading.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>

#include <bit>
#include <cstring>

namespace tarvolin {

struct MessageId::Spelled : QSharedData
{
    explicit Spelled(QString spelledText) : text(std::move(spelledText)) {}
    QString text;
};

namespace {

constexpr std::uint64_t kLargest = (std::uint64_t(1) << 63) - 1;

// Eight digits at once, for the ids of a large document: whether the word's bytes are all
// digits, and their value, first byte most significant.
bool eightDigits(std::uint64_t word)
{
    // Each byte 0x30-0x3f, and still below 0x40 with 6 added: no byte carries into the next.
    return ((word & 0xF0F0F0F0F0F0F0F0) | (((word + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4))
           == 0x3333333333333333;
}

std::uint64_t valueOfEight(std::uint64_t word)
{
    word -= 0x3030303030303030;
    word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FF;
    word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFF;
    return (word * 10000 + (word >> 32)) & 0xFFFFFFFF;
}

// The value of canonical decimal digits: no sign, no leading zero, at most 2^63 - 1.
template<typename Char>
std::optional<std::uint64_t> canonicalNumber(const Char *text, std::size_t size)
{
    if (size == 0 || size > 19 || (size > 1 && text[0] == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    std::size_t i = 0;
    if constexpr (sizeof(Char) == 1 && std::endian::native == std::endian::little) {
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text + i, sizeof word);
            if (!eightDigits(word))
                return std::nullopt;
            value = value * 100000000 + valueOfEight(word);
        }
    }
    for (; i < size; ++i) {
        const auto digit = std::uint64_t(text[i]) - '0';
        if (digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // Nineteen digits stay below 2^64, so only the top bit needs a look.
    if (value > kLargest)
        return std::nullopt;
    return value;
}

} // namespace

MessageId::MessageId(const QString &text)
{
    if (text.isEmpty())
        return;
    if (const auto value = numberIn(text)) {
        m_bits = (*value << 1) | 1;
        return;
    }
    QExplicitlySharedDataPointer<Spelled> record(new Spelled(text));
    m_bits = reinterpret_cast<std::uintptr_t>(record.take());
}

std::optional<std::uint64_t> MessageId::numberIn(QStringView text)
{
    return canonicalNumber(text.utf16(), std::size_t(text.size()));
}

std::optional<std::uint64_t> MessageId::numberIn(std::string_view utf8)
{
    return canonicalNumber(utf8.data(), utf8.size());
}

MessageId MessageId::fromUtf8(std::string_view text)
{
    MessageId id;
    if (const auto value = numberIn(text))
        id.m_bits = (*value << 1) | 1;
    else if (!text.empty())
        id = MessageId(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return id;
}

MessageId::MessageId(const MessageId &other) : m_bits(other.m_bits)
{
    if (const Spelled *record = spelled())
        record->ref.ref();
}

MessageId &MessageId::operator=(const MessageId &other)
{
    if (this != &other) {
        MessageId copy(other);
        std::swap(m_bits, copy.m_bits);
    }
    return *this;
}

MessageId &MessageId::operator=(MessageId &&other) noexcept
{
    std::swap(m_bits, other.m_bits);
    return *this;
}

const MessageId::Spelled *MessageId::spelled() const
{
    if (m_bits == 0 || (m_bits & 1) != 0)
        return nullptr;
    return reinterpret_cast<const Spelled *>(std::uintptr_t(m_bits));
}

void MessageId::release()
{
    if (const Spelled *record = spelled()) {
        // Adopted without a count of its own: the pointer drops this id's reference.
        QExplicitlySharedDataPointer<Spelled> owner(const_cast<Spelled *>(record),
                                                    QAdoptSharedDataTag{});
    }
    m_bits = 0;
}

std::optional<std::uint64_t> MessageId::number() const
{
    if ((m_bits & 1) == 0)
        return std::nullopt;
    return m_bits >> 1;
}

QStringView MessageId::digits(char16_t (&buffer)[20]) const
{
    std::uint64_t value = m_bits >> 1;
    std::size_t at = std::size(buffer);
    do {
        buffer[--at] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return QStringView(buffer + at, qsizetype(std::size(buffer) - at));
}

QString MessageId::text() const
{
    if (const Spelled *record = spelled())
        return record->text;
    if (m_bits == 0)
        return {};
    char16_t buffer[20];
    return digits(buffer).toString();
}

std::optional<QString> MessageId::optionalText() const
{
    if (isEmpty())
        return std::nullopt;
    return text();
}

int MessageId::compare(QStringView other) const
{
    if (const Spelled *record = spelled())
        return compareIds(record->text, other);
    if (m_bits == 0)
        return compareIds(QStringView(), other);
    // Reading the other's digits is cheaper than writing out ours.
    if (const auto theirs = numberIn(other)) {
        const std::uint64_t mine = m_bits >> 1;
        return mine < *theirs ? -1 : (mine > *theirs ? 1 : 0);
    }
    char16_t buffer[20];
    return compareIds(digits(buffer), other);
}

int MessageId::compare(const MessageId &other) const
{
    const auto mine = number();
    const auto theirs = other.number();
    // Canonical digits order by their value exactly as compareIds orders their texts.
    if (mine && theirs)
        return *mine < *theirs ? -1 : (*mine > *theirs ? 1 : 0);
    return compare(other.text());
}

bool MessageId::equals(const MessageId &other) const
{
    if (m_bits == other.m_bits)
        return true;
    // A number and a text never hold the same id: only texts that are not numbers are spelled.
    const Spelled *mine = spelled();
    const Spelled *theirs = other.spelled();
    return mine && theirs && mine->text == theirs->text;
}

bool MessageId::equals(QStringView other) const
{
    if (const Spelled *record = spelled())
        return QStringView(record->text) == other;
    if (m_bits == 0)
        return other.isEmpty();
    // Only the canonical digits of the same number spell a number.
    return numberIn(other) == (m_bits >> 1);
}

size_t qHash(const MessageId &id, size_t seed)
{
    if (const std::optional<std::uint64_t> number = id.number())
        return ::qHash(*number, seed);
    return ::qHash(id.text(), seed);
}

} // namespace tarvolin
