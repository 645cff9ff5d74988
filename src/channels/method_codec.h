// The standard method codec: values, method calls and their answers as bytes. Little-endian; a value
// is a tag and its payload: 0 null, 1 false, 2 true, 3 int64, 4 float64, 5 UTF-8 text or 6 bytes
// (u32 length, data), 7 list (u32 count, values), 8 map (u32 count, key and value of each entry).
// A call is the method name as a text value, then the arguments. An answer is a byte and its
// payload: 0 success (the value), 1 error (code and message as text values, details), 2 not
// implemented. Decoding is strict: anything else throws CodecError.
#pragma once

#include "channels/channel_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarvolin {

struct MethodCall
{
    QString method;
    ChannelValue arguments;

    bool operator==(const MethodCall &) const = default;
};

struct MethodAnswer
{
    enum class Kind { Success, Error, NotImplemented };

    static MethodAnswer success(ChannelValue value = {});
    static MethodAnswer error(QString code, QString message = {}, ChannelValue details = {});
    static MethodAnswer notImplemented();

    Kind kind = Kind::NotImplemented;
    ChannelValue value;   // of a success
    QString code;         // of an error, with its message and details
    QString message;
    ChannelValue details;

    bool operator==(const MethodAnswer &) const = default;
};

class MethodCodec
{
public:
    // Values nested deeper than this are refused, so that decoding cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;

    static QByteArray encode(const ChannelValue &value);
    static ChannelValue decode(QByteArrayView bytes);

    static QByteArray encodeCall(const MethodCall &call);
    static MethodCall decodeCall(QByteArrayView bytes);

    static QByteArray encodeAnswer(const MethodAnswer &answer);
    static MethodAnswer decodeAnswer(QByteArrayView bytes);
};

} // namespace tarvolin
