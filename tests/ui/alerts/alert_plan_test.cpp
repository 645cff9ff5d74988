// How an alert is presented, decided from what is known of the app and the message, and which
// ring plays as calls start, ring, fill and end, on a scripted clock.
#include "ui/alerts/ring_tracker.h"
#include "ui/alerts/shell_alerts.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvolin {

namespace {

// One row of the decision table: what is known when a message arrives, and the presentation and
// sound that must follow.
struct PlanCase
{
    const char *name;
    AlertFacts facts;
    AlertShow show;
    // Empty when the alert must make no sound.
    std::optional<Sound> sound;
};

constexpr AlertFacts kElsewhere{};   // in front, wide, another channel
constexpr AlertFacts kOpenWide{.openChannel = true};

// Each row sets only the facts that differ from the defaults, so a changed default in AlertFacts
// changes what the rows mean. The sound is checked apart from the showing: with alerts off nothing
// is shown but the sound stays, while a call record is shown without one.
const PlanCase kPlans[] = {
    {"OtherChannelInFrontPopsUp", kElsewhere, AlertShow::Popup, Sound::Message},
    {"InTheBackgroundTheDesktopTells", {.front = false}, AlertShow::Desktop, Sound::Message},
    {"OpenChannelInFrontIsSilent", kOpenWide, AlertShow::Nothing, std::nullopt},
    {"OpenChannelInTheBackgroundTells", {.front = false, .openChannel = true}, AlertShow::Desktop,
     Sound::Message},
    {"NarrowWithTheSidebarShownPopsUp", {.narrow = true, .openChannel = true}, AlertShow::Popup,
     Sound::Message},
    {"NarrowWithTheChannelOpenedIsSilent",
     {.narrow = true, .openChannel = true, .channelOpened = true}, AlertShow::Nothing, std::nullopt},
    {"AlertsOffStillSound", {.alertsOn = false}, AlertShow::SoundOnly, Sound::Message},
    {"AlertsOffInTheBackgroundStillSound", {.front = false, .alertsOn = false},
     AlertShow::SoundOnly, Sound::Message},
    {"MentionTakesTheMentionSound", {.callsMe = true}, AlertShow::Popup, Sound::Mention},
    {"CallRecordHasNoMessageSound", {.call = true}, AlertShow::Popup, std::nullopt},
    {"CallRecordInTheBackground", {.front = false, .call = true}, AlertShow::Desktop, std::nullopt},
};

class AlertPlans : public testing::TestWithParam<PlanCase> {};

TEST_P(AlertPlans, PresentTheMessageOnce)
{
    const PlanCase &row = GetParam();
    const AlertPlan plan = planAlert(row.facts, QStringLiteral("55"));
    EXPECT_EQ(plan.show, row.show);
    EXPECT_EQ(plan.sound, row.sound);
}

INSTANTIATE_TEST_SUITE_P(Alerts, AlertPlans, testing::ValuesIn(kPlans), CaseName());

// A plain test beside the table: the table's suite is registered as Alerts/AlertPlans, so the
// shared name does not clash.
TEST(AlertPlans, TellTheSoundWhereTheMessageIsFrom)
{
    const AlertPlan plan = planAlert({.direct = true, .inVoice = true}, QStringLiteral("55"));
    EXPECT_TRUE(plan.options.direct);
    EXPECT_TRUE(plan.options.inVoice);
    EXPECT_EQ(plan.options.messageId, u"55");
}

// One look at the rings: what the facts are then and what should play.
struct Look
{
    // The time handed to the tracker. It takes its clock as an argument, so 30 seconds pass in a
    // test without any waiting.
    qint64 atMs;
    RingFacts facts;
    RingWanted ring;
};

// A row is a whole story: its looks go to one tracker in order, so what an earlier look left
// behind decides the later ones.
struct RingCase
{
    const char *name;
    std::vector<Look> looks;
};

const QString kCall = QStringLiteral("300");
const QString kRoom = QStringLiteral("103");

// The facts that make the outgoing ring play: connected to a conversation's call with nobody else
// there. Rows that must stay silent change one of them, such as the phase or the kind of room.
RingFacts waitingAlone()
{
    return {.phase = VoicePhase::Connected, .channel = kCall, .conversationRoom = true,
            .onlyMeIn = true};
}

// The same call once somebody else is in it.
RingFacts joined()
{
    return {.phase = VoicePhase::Connected, .channel = kCall, .conversationRoom = true,
            .othersIn = true};
}

// The phase keeps its default, which stands for being in no room; the incoming ring depends on
// that.
RingFacts ringingFor(const QString &channel)
{
    return {.ringing = channel};
}

// The 30 seconds count from the first look that rings, and the end is exclusive: 29999 still
// rings, 30000 does not. A reconnect does not restart the count, so the look at 32000 is silent
// although its facts equal those at 0. A look with empty facts ends the call: after the one at
// 40000, the look at 41000 rings afresh.
const RingCase kRings[] = {
    {"AloneInACallRingsFor30Seconds",
     {{0, waitingAlone(), RingWanted::Outgoing}, {29999, waitingAlone(), RingWanted::Outgoing},
      {30000, waitingAlone(), RingWanted::None}}},
    {"SomeoneJoiningStopsTheRingForGood",
     {{0, waitingAlone(), RingWanted::Outgoing}, {5000, joined(), RingWanted::None},
      {6000, waitingAlone(), RingWanted::None}}},
    {"LeavingStopsTheRing",
     {{0, waitingAlone(), RingWanted::Outgoing}, {1000, RingFacts{}, RingWanted::None}}},
    {"ACallInAServerRoomNeverRings",
     {{0, {.phase = VoicePhase::Connected, .channel = kRoom, .onlyMeIn = true}, RingWanted::None}}},
    {"JoiningDoesNotRingYet",
     {{0, {.phase = VoicePhase::Joining, .channel = kCall, .conversationRoom = true, .onlyMeIn = true},
       RingWanted::None},
      {100, waitingAlone(), RingWanted::Outgoing}}},
    {"ReconnectingAfter30SecondsStaysQuiet",
     {{0, waitingAlone(), RingWanted::Outgoing},
      {31000, {.phase = VoicePhase::Reconnecting, .channel = kCall, .conversationRoom = true,
               .onlyMeIn = true},
       RingWanted::None},
      {32000, waitingAlone(), RingWanted::None}}},
    {"ANewCallRingsAgain",
     {{0, waitingAlone(), RingWanted::Outgoing}, {40000, RingFacts{}, RingWanted::None},
      {41000, waitingAlone(), RingWanted::Outgoing}}},
    {"IncomingRingsWhileInNoRoom", {{0, ringingFor(kCall), RingWanted::Incoming}}},
    {"IncomingIsQuietInAnyRoom",
     {{0, {.phase = VoicePhase::Connected, .channel = kRoom, .ringing = kCall}, RingWanted::None}}},
    {"IncomingIsQuietWhenBusy",
     {{0, {.ringing = kCall, .busy = true}, RingWanted::None}}},
    {"IncomingIsQuietWhenMuted",
     {{0, {.ringing = kCall, .ringingQuiet = true}, RingWanted::None}}},
};

class RingCases : public testing::TestWithParam<RingCase> {};

TEST_P(RingCases, PlayTheRingThatFits)
{
    // A fresh tracker for each row, since it remembers calls between looks.
    RingTracker tracker;
    int step = 0;
    for (const Look &look : GetParam().looks) {
        // The step number goes into the failure message, because the case name alone does not tell
        // which look went wrong.
        EXPECT_EQ(tracker.look(look.facts, look.atMs).ring, look.ring) << "look " << step;
        ++step;
    }
}

INSTANTIATE_TEST_SUITE_P(Alerts, RingCases, testing::ValuesIn(kRings), CaseName());

TEST(RingTracker, TimesTheOutgoingRingOnceAndDropsTheTimerWhenSomeoneComes)
{
    RingTracker tracker;
    const RingTracker::Step first = tracker.look(waitingAlone(), 0);
    // The tracker runs no timer itself: the step it returns asks the caller to start one of this
    // length.
    EXPECT_EQ(first.startTimer, RingTracker::kOutgoing);
    // Looking again starts no second timer.
    EXPECT_FALSE(tracker.look(waitingAlone(), 10).startTimer);
    const RingTracker::Step someone = tracker.look(joined(), 20);
    // Without the cancel, the caller's timer would still be running for a ring that has already
    // stopped.
    EXPECT_TRUE(someone.cancelTimer);
    EXPECT_FALSE(tracker.tracksStart());
    // The call stays remembered after its ring has stopped.
    EXPECT_EQ(tracker.ringChannel(), kCall);
}

} // namespace

} // namespace tarvolin
