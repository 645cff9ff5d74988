// An id a message carries (its own, its author's, its nonce) in eight bytes: the plain decimal
// number ids nearly always are is held as its value, any other text (a pending copy's "~" and
// nonce, a nonce of letters) as a shared copy. Either reads back exactly as it came.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace tarvolin {

class MessageId
{
public:
    MessageId() = default;
    // Implicit: ids are written as texts. An empty text is the empty id.
    MessageId(const QString &text);   // NOLINT(google-explicit-constructor)
    // The id in its UTF-8 wire form; the text is decoded only when it is not plain digits.
    static MessageId fromUtf8(std::string_view text);

    MessageId(const MessageId &other);
    MessageId(MessageId &&other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
    MessageId &operator=(const MessageId &other);
    MessageId &operator=(MessageId &&other) noexcept;
    ~MessageId() { release(); }

    bool isEmpty() const { return m_bits == 0; }
    QString text() const;
    // The text, or none when the id is empty.
    std::optional<QString> optionalText() const;
    // The value when the id is plain decimal digits without a leading zero, below 2^63.
    std::optional<std::uint64_t> number() const;
    // The value of a text that is plain decimal digits without a leading zero, below 2^63.
    static std::optional<std::uint64_t> numberIn(QStringView text);
    static std::optional<std::uint64_t> numberIn(std::string_view utf8);
    // The order of compareIds: the shorter is the smaller, equal lengths compare as text.
    int compare(QStringView other) const;
    int compare(const QString &other) const { return compare(QStringView(other)); }
    int compare(const MessageId &other) const;

    friend bool operator==(const MessageId &a, const MessageId &b) { return a.equals(b); }
    friend bool operator==(const MessageId &a, QStringView b) { return a.equals(b); }
    friend bool operator==(const MessageId &a, const QString &b) { return a.equals(QStringView(b)); }

private:
    struct Spelled;

    bool equals(const MessageId &other) const;
    bool equals(QStringView other) const;

    // The digits of a number, at the end of `buffer`.
    QStringView digits(char16_t (&buffer)[20]) const;
    const Spelled *spelled() const;
    void release();

    // 0: empty; odd: the number shifted left by one; otherwise the address of a Spelled record.
    std::uint64_t m_bits = 0;
};

// Ids as hash keys: a number hashes as its value, without spelling it.
size_t qHash(const MessageId &id, size_t seed = 0);

} // namespace tarvolin

Q_DECLARE_TYPEINFO(tarvolin::MessageId, Q_RELOCATABLE_TYPE);
