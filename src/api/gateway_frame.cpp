/*
 * Writes a small JSON frame directly as bytes. The constructor stores the quoted op, the field
 * methods append names and values to m_data through key() and return the frame for chaining, and
 * json() joins the two parts.
 */
#include "api/gateway_frame.h"

namespace {

// Appends `text` as a JSON string: quotes, backslashes and control characters escaped, the rest
// as UTF-8.
void appendString(QByteArray &out, QByteArrayView utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : utf8) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

QByteArrayView bytes(std::string_view text)
{
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

} // namespace

GatewayFrame::GatewayFrame(std::string_view op)
{
    appendString(m_op, bytes(op));
}

void GatewayFrame::key(std::string_view name)
{
    // Empty data means this is the first member, which takes no comma.
    if (!m_data.isEmpty())
        m_data += ',';
    appendString(m_data, bytes(name));
    m_data += ':';
}

GatewayFrame &GatewayFrame::text(std::string_view name, const QString &value)
{
    key(name);
    appendString(m_data, value.toUtf8());
    return *this;
}

GatewayFrame &GatewayFrame::number(std::string_view name, std::int64_t value)
{
    key(name);
    m_data += QByteArray::number(qint64(value));
    return *this;
}

GatewayFrame &GatewayFrame::flag(std::string_view name, bool value)
{
    key(name);
    m_data += value ? "true" : "false";
    return *this;
}

QByteArray GatewayFrame::json() const
{
    // Op "voice" with the flag self_mute set gives {"op":"voice","d":{"self_mute":true}}.
    QByteArray out = "{\"op\":" + m_op;
    if (!m_data.isEmpty())
        out += ",\"d\":{" + m_data + '}';
    out += '}';
    return out;
}
