/*
 * Builds JSON text in one byte buffer and keeps no stack of open containers. Whatever starts a
 * key, value or container first passes separate(), which reads from the last byte written whether
 * a comma is due; the closing calls skip it. The caller pairs begins with ends and writes a key
 * before each value of an object.
 */
#include "api/models/json_writer.h"

#include <utility>

void JsonWriter::separate()
{
    // A value or key needs a comma unless it opens its container or follows its key.
    if (m_out.isEmpty())
        return;
    // After {"a": the last byte is a colon, so the value follows directly; after {"a":"x" it is a
    // quote, so the next key gets a comma. A text that ends in a brace cannot mislead this,
    // because its closing quote comes last.
    const char last = m_out.back();
    if (last != '{' && last != '[' && last != ':')
        m_out.append(',');
}

void JsonWriter::quoted(QByteArrayView utf8)
{
    static const char hex[] = "0123456789abcdef";
    m_out.append('"');
    for (const char c : utf8) {
        // Where char is signed, the bytes of a non-ASCII character are negative and would pass the
        // control character test below without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            m_out.append('\\');
            m_out.append(c);
        } else if (byte < 0x20) {
            switch (c) {
            case '\n': m_out.append("\\n"); break;
            case '\r': m_out.append("\\r"); break;
            case '\t': m_out.append("\\t"); break;
            default:
                m_out.append("\\u00");
                m_out.append(hex[byte >> 4]);
                m_out.append(hex[byte & 0xf]);
            }
        } else {
            m_out.append(c);
        }
    }
    m_out.append('"');
}

JsonWriter &JsonWriter::beginObject()
{
    separate();
    m_out.append('{');
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    m_out.append('}');
    return *this;
}

JsonWriter &JsonWriter::beginList()
{
    separate();
    m_out.append('[');
    return *this;
}

JsonWriter &JsonWriter::endList()
{
    m_out.append(']');
    return *this;
}

JsonWriter &JsonWriter::key(std::string_view name)
{
    separate();
    quoted(QByteArrayView(name.data(), qsizetype(name.size())));
    m_out.append(':');
    return *this;
}

JsonWriter &JsonWriter::text(QStringView value)
{
    separate();
    quoted(value.toUtf8());
    return *this;
}

JsonWriter &JsonWriter::flag(bool value)
{
    separate();
    m_out.append(value ? "true" : "false");
    return *this;
}

QByteArray JsonWriter::take()
{
    return std::exchange(m_out, {});
}
