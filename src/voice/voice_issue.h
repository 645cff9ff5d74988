// The one problem the voice panel shows, and how a capture failure's text becomes one.
#pragma once

#include <QString>

namespace tarvolin {

enum class VoiceIssue {
    Full, Denied, Connection, Microphone, MicBlocked, MicMissing, MicBusy, Device, Afk, Screen,
    Camera, CameraBlocked, CameraMissing, CameraBusy,
};

// The issue of a microphone that failed with this text: blocked, missing, busy or just failed.
VoiceIssue micIssue(const QString &errorText);

} // namespace tarvolin
