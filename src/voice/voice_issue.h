// The one problem the voice panel shows, and how a capture failure's text becomes one.
#pragma once

#include "state/named_enum.h"

#include <QString>

namespace tarvolin {

enum class VoiceIssue {
    Full, Denied, Connection, Microphone, MicBlocked, MicMissing, MicBusy, Device, Afk, Screen,
    Camera, CameraBlocked, CameraMissing, CameraBusy,
};

template<>
struct EnumNames<VoiceIssue>
{
    static constexpr std::array names{
        "full", "denied", "connection", "microphone", "micBlocked", "micMissing", "micBusy",
        "device", "afk", "screen", "camera", "cameraBlocked", "cameraMissing", "cameraBusy",
    };
};

// The issue of a microphone that failed with this text: blocked, missing, busy or just failed.
VoiceIssue micIssue(const QString &errorText);
// The same reading for the camera.
VoiceIssue cameraIssue(const QString &errorText);

} // namespace tarvolin
