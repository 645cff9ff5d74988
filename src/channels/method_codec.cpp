/*
 * Converts values, calls and answers to bytes and back through two recursive helpers. Writer
 * appends to one buffer and Reader moves one position forward over a borrowed view, so the order
 * of their calls is the byte layout, and an encode function has to change together with its decode
 * twin. Decoding finishes with end(), which refuses trailing bytes. Decoded texts and byte arrays
 * are copies, so a result does not depend on the input buffer.
 */
#include "channels/method_codec.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <string>

namespace tarvolin {

namespace {

// These numbers are the wire format itself: changing one breaks the exchange with a peer that
// keeps the old table.
enum Tag : quint8 {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInteger = 3,
    kReal = 4,
    kText = 5,
    kBytes = 6,
    kList = 7,
    kMap = 8,
};

enum AnswerTag : quint8 { kSuccess = 0, kError = 1, kNotImplemented = 2 };

class Writer
{
public:
    void byte(quint8 value) { m_out.append(char(value)); }

    void u32(qsizetype value)
    {
        // The length field has 32 bits; without the check a larger size would be cut to its low
        // bits and the reader would lose its place.
        if (value < 0 || quint64(value) > std::numeric_limits<quint32>::max())
            throw CodecError("a text, byte array, list or map is too large to encode");
        fixed(quint32(value));
    }

    template<typename T>
    void fixed(T value)
    {
        // Least significant byte first on any host: 258 as a quint32 goes out as 02 01 00 00.
        const T little = qToLittleEndian(value);
        m_out.append(reinterpret_cast<const char *>(&little), sizeof little);
    }

    void data(QByteArrayView bytes)
    {
        // The length counts bytes, not characters: the text "é" is tag 05, length 02 00 00 00,
        // then C3 A9.
        u32(bytes.size());
        m_out.append(bytes);
    }

    void value(const ChannelValue &value, int depth)
    {
        // The outermost value is at depth 0, so a null inside 64 nested lists, at depth 64, still
        // passes and one inside 65 throws. Reader has the same limit, so nesting accepted here is
        // accepted there.
        if (depth > MethodCodec::kMaxDepth)
            throw CodecError("a value nested deeper than " + std::to_string(MethodCodec::kMaxDepth)
                             + " levels cannot be encoded");
        switch (value.kind()) {
        case ChannelValue::Kind::Null:
            byte(kNull);
            break;
        case ChannelValue::Kind::Bool:
            byte(value.flag() ? kTrue : kFalse);
            break;
        case ChannelValue::Kind::Integer:
            byte(kInteger);
            // The signed value keeps its two's complement bits: -1 becomes eight FF bytes, and the
            // reader's cast back to qint64 restores it.
            fixed(quint64(value.integer()));
            break;
        case ChannelValue::Kind::Real: {
            byte(kReal);
            const double real = value.real();
            quint64 bits;
            // Copies the bit pattern instead of converting the number: 1.0 becomes
            // 3FF0000000000000, sent lowest byte first.
            std::memcpy(&bits, &real, sizeof bits);
            fixed(bits);
            break;
        }
        case ChannelValue::Kind::Text:
            byte(kText);
            data(value.text().toUtf8());
            break;
        case ChannelValue::Kind::Bytes:
            byte(kBytes);
            data(value.bytes());
            break;
        case ChannelValue::Kind::List:
            byte(kList);
            u32(value.list().size());
            for (const ChannelValue &item : value.list())
                this->value(item, depth + 1);
            break;
        case ChannelValue::Kind::Map:
            byte(kMap);
            u32(value.map().size());
            for (const auto &[key, item] : value.map()) {
                this->value(key, depth + 1);
                this->value(item, depth + 1);
            }
            break;
        }
    }

    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

class Reader
{
public:
    // Borrows the bytes, which must stay alive and unchanged while the reader is used.
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    quint8 byte() { return quint8(take(1).front()); }

    template<typename T>
    T fixed()
    {
        return qFromLittleEndian<T>(take(sizeof(T)).data());
    }

    // A length or count; `each` is the fewest bytes one unit can take, so that a count that
    // cannot fit in the rest of the input is refused before anything is allocated for it.
    qsizetype size(qsizetype each)
    {
        const qsizetype at = m_pos;
        const quint64 count = fixed<quint32>();
        // Dividing what remains avoids multiplying the count. With 5 bytes left and map entries of
        // at least 2 (a tag each for key and value), 5 / 2 allows 2 entries and a count of 3 is
        // refused.
        if (count > quint64(remaining() / each))
            fail(at, "a length of " + std::to_string(count) + " runs past the end");
        return qsizetype(count);
    }

    ChannelValue value(int depth)
    {
        if (depth > MethodCodec::kMaxDepth)
            fail(m_pos, "values nested deeper than " + std::to_string(MethodCodec::kMaxDepth) + " levels");
        const qsizetype at = m_pos;
        switch (byte()) {
        case kNull:
            return {};
        case kFalse:
            return false;
        case kTrue:
            return true;
        case kInteger:
            return qint64(fixed<quint64>());
        case kReal: {
            const quint64 bits = fixed<quint64>();
            double real;
            std::memcpy(&real, &bits, sizeof real);
            return real;
        }
        case kText:
            return text(at);
        case kBytes:
            return take(size(1)).toByteArray();
        case kList: {
            const qsizetype count = size(1);
            // No reserve: nested counts could each claim the whole rest of the input.
            ChannelValue::List list;
            for (qsizetype i = 0; i < count; ++i)
                list.append(value(depth + 1));
            return list;
        }
        case kMap: {
            const qsizetype count = size(2);
            ChannelValue::Map map;
            for (qsizetype i = 0; i < count; ++i) {
                // The key gets a statement of its own because its bytes come before the item's.
                // Entries are appended in the order read, with no check here for a repeated key.
                ChannelValue key = value(depth + 1);
                map.append({std::move(key), value(depth + 1)});
            }
            return map;
        }
        default:
            fail(at, "unknown type tag " + std::to_string(quint8(m_bytes[at])));
        }
    }

    QString text()
    {
        const qsizetype at = m_pos;
        if (byte() != kText)
            fail(at, "expected a text");
        return text(at);
    }

    void end() const
    {
        // The input 02 02 holds a complete true and one byte more, so it fails at byte 1.
        if (remaining() > 0)
            fail(m_pos, std::to_string(remaining()) + " bytes left over");
    }

    [[noreturn]] void fail(qsizetype at, const std::string &problem) const
    {
        throw CodecError("method codec, byte " + std::to_string(at) + ": " + problem);
    }

private:
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    QByteArrayView take(qsizetype count)
    {
        // The position advances only here, so this one check stops a read that would run past the
        // input, the first byte of an empty one included.
        if (count > remaining())
            fail(m_pos, "truncated");
        const QByteArrayView part = m_bytes.sliced(m_pos, count);
        m_pos += count;
        return part;
    }

    // The payload of a text whose tag stood at `at`.
    QString text(qsizetype at)
    {
        // Stateless and keeping a leading byte order mark, so that every text comes back as sent.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(take(size(1)));
        // Checked after decoding, since the decoder replaces malformed bytes instead of stopping
        // at them.
        if (decoder.hasError())
            fail(at, "a text that is not valid UTF-8");
        return text;
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

} // namespace

MethodAnswer MethodAnswer::success(ChannelValue value)
{
    // The fields of the other kinds stay default, so that operator==, which compares every field,
    // is not misled by leftovers.
    return {Kind::Success, std::move(value), {}, {}, {}};
}

MethodAnswer MethodAnswer::error(QString code, QString message, ChannelValue details)
{
    return {Kind::Error, {}, std::move(code), std::move(message), std::move(details)};
}

MethodAnswer MethodAnswer::notImplemented()
{
    return {Kind::NotImplemented, {}, {}, {}, {}};
}

QByteArray MethodCodec::encode(const ChannelValue &value)
{
    Writer writer;
    writer.value(value, 0);
    return writer.take();
}

ChannelValue MethodCodec::decode(QByteArrayView bytes)
{
    Reader reader(bytes);
    ChannelValue value = reader.value(0);
    reader.end();
    return value;
}

QByteArray MethodCodec::encodeCall(const MethodCall &call)
{
    Writer writer;
    // The name is written as a value to get its tag and length, which decodeCall() expects when it
    // reads it with text().
    writer.value(call.method, 0);
    writer.value(call.arguments, 0);
    return writer.take();
}

MethodCall MethodCodec::decodeCall(QByteArrayView bytes)
{
    Reader reader(bytes);
    MethodCall call;
    call.method = reader.text();
    call.arguments = reader.value(0);
    reader.end();
    return call;
}

QByteArray MethodCodec::encodeAnswer(const MethodAnswer &answer)
{
    Writer writer;
    switch (answer.kind) {
    case MethodAnswer::Kind::Success:
        // The kind byte has its own numbering, apart from the value tags: 00 02 is a success
        // holding true, and 02 alone is not implemented.
        writer.byte(kSuccess);
        writer.value(answer.value, 0);
        break;
    case MethodAnswer::Kind::Error:
        writer.byte(kError);
        writer.value(answer.code, 0);
        writer.value(answer.message, 0);
        writer.value(answer.details, 0);
        break;
    case MethodAnswer::Kind::NotImplemented:
        writer.byte(kNotImplemented);
        break;
    }
    return writer.take();
}

MethodAnswer MethodCodec::decodeAnswer(QByteArrayView bytes)
{
    Reader reader(bytes);
    MethodAnswer answer;
    switch (reader.byte()) {
    case kSuccess:
        answer = MethodAnswer::success(reader.value(0));
        break;
    case kError: {
        // Code and message are read in separate statements because C++ leaves the evaluation order
        // of function arguments open; read as arguments, they could swap.
        QString code = reader.text();
        QString message = reader.text();
        answer = MethodAnswer::error(std::move(code), std::move(message), reader.value(0));
        break;
    }
    case kNotImplemented:
        answer = MethodAnswer::notImplemented();
        break;
    default:
        reader.fail(0, "unknown answer kind " + std::to_string(quint8(bytes[0])));
    }
    reader.end();
    return answer;
}

} // namespace tarvolin
