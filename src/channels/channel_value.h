// One value that crosses a method channel: null, a boolean, a 64-bit integer, a real, a text, a
// byte array, a list or a map. Maps keep their entries in order and compare entry by entry.
#pragma once

#include "channels/codec_error.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QList>
#include <QString>

#include <concepts>
#include <utility>
#include <variant>

namespace tarvolin {

class ChannelValue
{
public:
    enum class Kind { Null, Bool, Integer, Real, Text, Bytes, List, Map };
    using List = QList<ChannelValue>;
    using Entry = std::pair<ChannelValue, ChannelValue>;
    using Map = QList<Entry>;

    ChannelValue() = default;   // null
    ChannelValue(bool flag) : m_data(flag) {}
    template<std::signed_integral T>
    ChannelValue(T integer) : m_data(qint64(integer))
    {
    }
    ChannelValue(double real) : m_data(real) {}
    ChannelValue(QString text) : m_data(std::move(text)) {}
    ChannelValue(const char *utf8) : m_data(QString::fromUtf8(utf8)) {}
    ChannelValue(const void *) = delete;   // other pointers would silently become booleans
    ChannelValue(QByteArray bytes) : m_data(std::move(bytes)) {}
    ChannelValue(List list) : m_data(std::move(list)) {}
    ChannelValue(Map map) : m_data(std::move(map)) {}

    Kind kind() const { return Kind(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isText() const { return kind() == Kind::Text; }
    bool isBytes() const { return kind() == Kind::Bytes; }
    bool isList() const { return kind() == Kind::List; }
    bool isMap() const { return kind() == Kind::Map; }

    // Typed reads: throw CodecError when the value is of another kind.
    bool flag() const;
    qint64 integer() const;
    double real() const;
    const QString &text() const;
    const QByteArray &bytes() const;
    const List &list() const;
    const Map &map() const;

    // Null gives the fallback; another kind than a boolean still fails.
    bool flagOr(bool fallback) const;

    // The value of the first entry whose key is the text `key`; null when there is none or when
    // this is not a map.
    const ChannelValue &operator[](QAnyStringView key) const;

    friend bool operator==(const ChannelValue &a, const ChannelValue &b);

private:
    template<typename T>
    const T &as(const char *wanted) const;

    // Alternatives in the order of Kind.
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, List, Map> m_data;
};

} // namespace tarvolin
