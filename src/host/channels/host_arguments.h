// The host channels' lenient reading of call arguments: a missing or mistyped key takes its
// default, a non-map counts as an empty map, a non-list as an empty list.
#pragma once

#include "channels/channel_value.h"

namespace tarvolin {

// The key's value when `arguments` is a map holding `key` as a boolean, else `fallback`.
bool boolArgument(const ChannelValue &arguments, QAnyStringView key, bool fallback);

} // namespace tarvolin
