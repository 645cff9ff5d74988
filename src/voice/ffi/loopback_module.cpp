// The loop-back module's one entry: the microphone check's relay.
#include "voice/ffi/local_relay.h"
#include "voice/media_module.h"

namespace tarvolin {

extern "C" LoopbackRelay *tarvolinMakeLoopbackRelay()
{
    return new LocalRelay();
}

} // namespace tarvolin
