/*
 * Turns the error text of a failed microphone or camera capture into the issue to show. Both
 * public functions pass the text to one shared classifier, which knows nothing of devices, and
 * then map its neutral cause to the variant for their own device.
 */
#include "voice/voice_issue.h"

#include <QStringList>

#include <array>

namespace {

enum class Cause { Blocked, Missing, Busy, Other };

// Plain substring search, rule by rule: "NotReadableError: device in use" gives Busy, while "Could
// not start: Permission denied" gives Blocked because the refusal rule is tried before the busy
// one.
Cause causeOf(const QString &errorText)
{
    // First rule that matches, compared with case: a refusal wins over a missing device.
    static const std::array<std::pair<QStringList, Cause>, 3> rules{{
        {{"NotAllowed", "Permission", "denied"}, Cause::Blocked},
        {{"NotFound", "DevicesNotFound", "Requested device not found"}, Cause::Missing},
        {{"NotReadable", "TrackStart", "Could not start", "in use"}, Cause::Busy},
    }};
    for (const auto &[words, cause] : rules) {
        for (const QString &word : words) {
            if (errorText.contains(word))
                return cause;
        }
    }
    return Cause::Other;
}

} // namespace

namespace tarvolin {

VoiceIssue micIssue(const QString &errorText)
{
    switch (causeOf(errorText)) {
    case Cause::Blocked:
        return VoiceIssue::MicBlocked;
    case Cause::Missing:
        return VoiceIssue::MicMissing;
    case Cause::Busy:
        return VoiceIssue::MicBusy;
    case Cause::Other:
        break;
    }
    // Text that fits no rule still yields an issue, so a failure is not lost.
    return VoiceIssue::Microphone;
}

VoiceIssue cameraIssue(const QString &errorText)
{
    switch (causeOf(errorText)) {
    case Cause::Blocked:
        return VoiceIssue::CameraBlocked;
    case Cause::Missing:
        return VoiceIssue::CameraMissing;
    case Cause::Busy:
        return VoiceIssue::CameraBusy;
    case Cause::Other:
        break;
    }
    return VoiceIssue::Camera;
}

} // namespace tarvolin
