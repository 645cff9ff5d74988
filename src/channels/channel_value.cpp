/*
 * Reads and compares the variant inside a ChannelValue. The typed reads go through as, which
 * throws CodecError on another kind and converts nothing. Lookup by key gives null instead of
 * throwing, so lookups can be chained and flagOr can supply a default for a missing entry.
 */
#include "channels/channel_value.h"

#include <bit>
#include <string>

namespace tarvolin {

namespace {

const char *kindName(ChannelValue::Kind kind)
{
    switch (kind) {
    case ChannelValue::Kind::Null: return "null";
    case ChannelValue::Kind::Bool: return "a boolean";
    case ChannelValue::Kind::Integer: return "an integer";
    case ChannelValue::Kind::Real: return "a real";
    case ChannelValue::Kind::Text: return "a text";
    case ChannelValue::Kind::Bytes: return "bytes";
    case ChannelValue::Kind::List: return "a list";
    case ChannelValue::Kind::Map: return "a map";
    }
    return "an unknown kind";
}

} // namespace

// Asking the integer 3 for a real throws "expected a real, found an integer". The type alone picks
// the alternative, so no two alternatives may share one.
template<typename T>
const T &ChannelValue::as(const char *wanted) const
{
    if (const T *value = std::get_if<T>(&m_data))
        return *value;
    throw CodecError(std::string("expected ") + wanted + ", found " + kindName(kind()));
}

bool ChannelValue::flag() const { return as<bool>("a boolean"); }
qint64 ChannelValue::integer() const { return as<qint64>("an integer"); }
double ChannelValue::real() const { return as<double>("a real"); }
const QString &ChannelValue::text() const { return as<QString>("a text"); }
const QByteArray &ChannelValue::bytes() const { return as<QByteArray>("bytes"); }
const ChannelValue::List &ChannelValue::list() const { return as<List>("a list"); }
const ChannelValue::Map &ChannelValue::map() const { return as<Map>("a map"); }

bool ChannelValue::flagOr(bool fallback) const
{
    return isNull() ? fallback : flag();
}

const ChannelValue &ChannelValue::operator[](QAnyStringView key) const
{
    // Static, because the caller gets a reference that must outlive the call.
    static const ChannelValue none;
    if (const Map *entries = std::get_if<Map>(&m_data)) {
        for (const Entry &entry : *entries) {
            if (entry.first.isText() && QAnyStringView::equal(key, entry.first.text()))
                return entry.second;
        }
    }
    return none;
}

// Comparing bits also makes 0.0 and -0.0 differ.
bool operator==(const ChannelValue &a, const ChannelValue &b)
{
    // Reals compare by their bits, as the codec carries them: a NaN equals itself, so a decoded
    // value equals the value it came from.
    if (a.isReal() && b.isReal())
        return std::bit_cast<quint64>(a.real()) == std::bit_cast<quint64>(b.real());
    // Values of different kinds are unequal, as integer 1 and real 1.0. Lists and maps compare
    // their elements through this operator, so the rule for reals holds at every depth.
    return a.m_data == b.m_data;
}

} // namespace tarvolin
