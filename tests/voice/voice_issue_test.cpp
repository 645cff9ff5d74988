#include "voice/voice_issue.h"

#include "support/named_cases.h"

namespace tarvolin {

namespace {

// A capture failure's text names its issue; the first rule that matches wins.
struct IssueCase
{
    const char *name;
    const char *text;
    VoiceIssue issue;
};

const IssueCase kIssues[] = {
    {"refused", "NotAllowedError: Permission denied", VoiceIssue::MicBlocked},
    {"refused_wins_over_missing", "NotAllowedError after NotFoundError", VoiceIssue::MicBlocked},
    {"missing", "Requested device not found", VoiceIssue::MicMissing},
    {"no_devices", "DevicesNotFoundError", VoiceIssue::MicMissing},
    {"busy", "Could not start audio source", VoiceIssue::MicBusy},
    {"in_use", "device in use by another program", VoiceIssue::MicBusy},
    {"case_counts", "notallowed", VoiceIssue::Microphone},
    {"anything_else", "the track ended", VoiceIssue::Microphone},
};

class MicIssues : public testing::TestWithParam<IssueCase> {};

TEST_P(MicIssues, FollowTheFirstRuleThatMatches)
{
    EXPECT_EQ(micIssue(QString::fromUtf8(GetParam().text)), GetParam().issue);
}

INSTANTIATE_TEST_SUITE_P(Voice, MicIssues, testing::ValuesIn(kIssues), CaseName());

} // namespace

} // namespace tarvolin
