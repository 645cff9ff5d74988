/*
 * Reads a boolean argument by key, giving the fallback for any other type.
 */
#include "host/channels/host_calls.h"

namespace tarvolin::host {

bool boolArgument(const ChannelValue &arguments, QAnyStringView key, bool fallback)
{
    const ChannelValue &value = arguments[key];
    return value.isBool() ? value.flag() : fallback;
}

} // namespace tarvolin::host
