// How the captured voice is cleaned of background noise.
#pragma once

#include "state/named_enum.h"

namespace tarvolin {

enum class DenoiseMode { Off, Standard, Smart };

template<>
struct EnumNames<DenoiseMode>
{
    static constexpr std::array names{"off", "standard", "smart"};
};

} // namespace tarvolin
