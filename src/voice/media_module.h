// The entry of the media module, which carries the media client's library and the room on it.
// Only this plain function crosses from the module to the app.
#pragma once

class QString;

namespace tarvolin {

class MediaRoom;

// A new, disconnected room, owned by the caller; null with the reason in `error` when the media
// client cannot be loaded.
using MakeMediaRoom = MediaRoom *(*)(QString *error);

inline constexpr char kMediaModule[] = "tarvolin_media";
inline constexpr char kMakeMediaRoom[] = "tarvolinMakeMediaRoom";

} // namespace tarvolin
