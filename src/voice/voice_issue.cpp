#include "voice/voice_issue.h"

#include <QStringList>

#include <array>
#include <utility>

namespace tarvolin {

VoiceIssue micIssue(const QString &errorText)
{
    // First rule that matches, compared with case: a refusal wins over a missing device.
    static const std::array<std::pair<QStringList, VoiceIssue>, 3> rules{{
        {{"NotAllowed", "Permission", "denied"}, VoiceIssue::MicBlocked},
        {{"NotFound", "DevicesNotFound", "Requested device not found"}, VoiceIssue::MicMissing},
        {{"NotReadable", "TrackStart", "Could not start", "in use"}, VoiceIssue::MicBusy},
    }};
    for (const auto &[words, issue] : rules) {
        for (const QString &word : words) {
            if (errorText.contains(word))
                return issue;
        }
    }
    return VoiceIssue::Microphone;
}

} // namespace tarvolin
