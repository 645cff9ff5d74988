// The entry of the media module, which carries the media client's library and the room on it.
// Only these plain functions cross from the module to the app and the host.
#pragma once

class QString;

namespace tarvolin {

class CaptureProcessing;
class LoopbackRelay;
class MediaRoom;

// A new, disconnected room, owned by the caller; null with the reason in `error` when the media
// client cannot be loaded.
using MakeMediaRoom = MediaRoom *(*)(QString *error);

inline constexpr char kMediaModule[] = "tarvolin_media";
inline constexpr char kMakeMediaRoom[] = "tarvolinMakeMediaRoom";

// Loads the media client's library, which takes long, so that a worker can do it before the
// first room is made; false with the reason in `error` when it cannot be loaded.
using PrepareMedia = bool (*)(QString *error);

inline constexpr char kPrepareMedia[] = "tarvolinPrepareMedia";

// The loop-back module: the relay of the microphone check's loop-back, owned by the caller. A
// module of its own, since its server's messages may be in a process only once, and tests run
// servers of their own beside the media module.
using MakeLoopbackRelay = LoopbackRelay *(*)();

inline constexpr char kLoopbackModule[] = "tarvolin_loopback";
inline constexpr char kMakeLoopbackRelay[] = "tarvolinMakeLoopbackRelay";

// Sets the stage every capture runs after the audio processing (the host's denoiser), for the
// rest of the process.
using SetCapturePostProcessing = void (*)(CaptureProcessing *stage);

inline constexpr char kSetCapturePostProcessing[] = "tarvolinSetCapturePostProcessing";

} // namespace tarvolin
