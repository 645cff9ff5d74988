// The groups of interface sounds that the user can switch on and off.
#pragma once

#include "state/named_enum.h"

namespace tarvolin {

enum class SoundGroup { Voice, TalkKey, Calls, Messages };

template<>
struct EnumNames<SoundGroup>
{
    static constexpr std::array names{"voice", "talkKey", "calls", "messages"};
};

} // namespace tarvolin
