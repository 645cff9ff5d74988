// The method codec on arbitrary bytes: decoding gives a value or a CodecError; whatever decodes
// encodes to the very same bytes and decodes again to an equal value. The first byte picks what
// the rest is read as: a value, a call or an answer.
#include "fuzz_support.h"

#include "channels/method_codec.h"

using namespace tarvolin;

namespace {

template<typename T, typename Decode, typename Encode>
void roundTrip(QByteArrayView bytes, Decode decode, Encode encode)
{
    T decoded;
    try {
        decoded = decode(bytes);
    } catch (const CodecError &) {
        return;
    }
    const QByteArray again = encode(decoded);
    fuzz::require(again == bytes, "a decoded value does not encode to the bytes it came from");
    fuzz::require(decode(again) == decoded, "a re-encoded value does not decode to an equal one");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        roundTrip<ChannelValue>(bytes, MethodCodec::decode, MethodCodec::encode);
        break;
    case 1:
        roundTrip<MethodCall>(bytes, MethodCodec::decodeCall, MethodCodec::encodeCall);
        break;
    default:
        roundTrip<MethodAnswer>(bytes, MethodCodec::decodeAnswer, MethodCodec::encodeAnswer);
        break;
    }
    return 0;
}
