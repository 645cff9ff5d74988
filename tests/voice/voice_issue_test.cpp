/*
 * Turns the text of a capture failure into a VoiceIssue and checks the answer. Each row of the
 * table goes through both micIssue and cameraIssue, so one text pins the microphone's and the
 * camera's answer together. A plain test beside it pins the spelling that nameOf gives two of the
 * issues.
 */
#include "voice/voice_issue.h"

#include "support/named_cases.h"

namespace tarvolin {

namespace {

// A capture failure's text names its issue; the first rule that matches wins. The texts are
// those our capture paths and the media client write.
struct IssueCase
{
    const char *name;
    const char *text;
    VoiceIssue microphone;
    VoiceIssue camera;
};

// Order and fallback are both fixed here. "NotAllowedError after NotFoundError" holds two names
// and must give MicBlocked, so the rule for a refusal is tried before the one for a missing
// device. A text that no rule matches, the empty one included, falls to the general Microphone or
// Camera issue; "notallowed" is such a text because letter case counts.
const IssueCase kIssues[] = {
    {"refused", "NotAllowedError: Permission denied", VoiceIssue::MicBlocked,
     VoiceIssue::CameraBlocked},
    {"refused_by_the_system", "access denied by the system (0x80070005)", VoiceIssue::MicBlocked,
     VoiceIssue::CameraBlocked},
    {"refused_wins_over_missing", "NotAllowedError after NotFoundError", VoiceIssue::MicBlocked,
     VoiceIssue::CameraBlocked},
    {"no_device", "NotFoundError: no microphone was found", VoiceIssue::MicMissing,
     VoiceIssue::CameraMissing},
    {"missing", "Requested device not found", VoiceIssue::MicMissing, VoiceIssue::CameraMissing},
    {"no_devices", "DevicesNotFoundError", VoiceIssue::MicMissing, VoiceIssue::CameraMissing},
    {"does_not_start", "NotReadableError: Could not start audio source", VoiceIssue::MicBusy,
     VoiceIssue::CameraBusy},
    {"track_start", "TrackStartError", VoiceIssue::MicBusy, VoiceIssue::CameraBusy},
    {"in_use", "device in use by another program (0x8889000A)", VoiceIssue::MicBusy,
     VoiceIssue::CameraBusy},
    {"case_counts", "notallowed", VoiceIssue::Microphone, VoiceIssue::Camera},
    {"anything_else", "the track ended", VoiceIssue::Microphone, VoiceIssue::Camera},
    {"empty", "", VoiceIssue::Microphone, VoiceIssue::Camera},
};

class CaptureIssues : public testing::TestWithParam<IssueCase> {};

TEST_P(CaptureIssues, FollowTheFirstRuleThatMatches)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(micIssue(text), GetParam().microphone);
    EXPECT_EQ(cameraIssue(text), GetParam().camera);
}

INSTANTIATE_TEST_SUITE_P(Voice, CaptureIssues, testing::ValuesIn(kIssues), CaseName());

TEST(VoiceIssueNames, AreTheMembersNames)
{
    EXPECT_EQ(nameOf(VoiceIssue::MicBlocked), "micBlocked");
    EXPECT_EQ(nameOf(VoiceIssue::CameraBusy), "cameraBusy");
}

} // namespace

} // namespace tarvolin
