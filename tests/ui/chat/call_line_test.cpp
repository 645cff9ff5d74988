// The line of a call record: who called, ongoing or how long it lasted in both languages, and a
// "Join call" that only a call still going offers, only with an engine that is not in it.
#include "chat_cards_fixture.h"

#include "ui/chat/call_line.h"

#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"

#include "support/named_cases.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono;

// Covers the line of a call record and its join button separately. The table cases build a Message
// by hand and pass each language to call_line::text, so no active language is involved. The
// CallJoin cases load call records as JSON into channel 101 through the fixture's open, then look
// for the button by scanning the row of the message.
struct LineCase {
    const char *name;
    bool mine;
    std::optional<seconds> lasted;   // none: still going
    const char16_t *english;
    const char16_t *russian;
};

const LineCase kLines[] = {
    {"mine_ongoing", true, std::nullopt, u"Your call · ongoing", u"Ваш звонок · идёт"},
    {"other_ongoing", false, std::nullopt, u"Call from Mira · ongoing", u"Звонок: Mira · идёт"},
    {"under_a_minute", false, 59s, u"Call from Mira · lasted less than a minute",
     u"Звонок: Mira · длился меньше минуты"},
    {"minutes_cut_down", true, 5min + 59s, u"Your call · lasted 5 min", u"Ваш звонок · длился 5 мин"},
    {"an_hour_writes_its_minutes", true, 60min, u"Your call · lasted 1 h 0 min", u"Ваш звонок · длился 1 ч 0 мин"},
    {"hour_and_a_minute", false, 61min, u"Call from Mira · lasted 1 h 1 min", u"Звонок: Mira · длился 1 ч 1 мин"},
    {"past_a_day", false, 25h, u"Call from Mira · lasted 25 h 0 min", u"Звонок: Mira · длился 25 ч 0 мин"},
};

class Lines : public testing::TestWithParam<LineCase> {};

TEST_P(Lines, SayWhoCalledAndForHowLong)
{
    const LineCase &c = GetParam();
    Message call;
    call.authorName = QStringLiteral("Mira");
    call.createdAt = QDateTime(QDate(2026, 5, 1), QTime(20, 0), QTimeZone::utc());
    call.editExtras().call = true;
    // Without an end time the call counts as ongoing. Otherwise the length is the gap between the
    // two times: 5 min 59 s ends the call at 20:05:59 and reads as 5 min.
    if (c.lasted)
        call.editExtras().callEndedAt = call.createdAt.addSecs(c.lasted->count());
    EXPECT_EQ(call_line::text(call, c.mine, L10nEn::instance()), QString::fromUtf16(c.english));
    EXPECT_EQ(call_line::text(call, c.mine, L10nRu::instance()), QString::fromUtf16(c.russian));
}

INSTANTIATE_TEST_SUITE_P(CallLine, Lines, testing::ValuesIn(kLines), CaseName());

class CallJoin : public ChatCardsFixture {};

// A null end marks the call as still going. It comes from user 2, while the ended one below is the
// account's own.
const QByteArray kOngoing = cardsMessage("500", "2", R"("call":{"ended_at":null})");
const QByteArray kEnded = cardsMessage("501", "1", R"("call":{"ended_at":"2026-05-01T20:07:00Z"})");

TEST_F(CallJoin, OnlyACallStillGoingOffersItAndJoinsItsChannel)
{
    open("[" + kEnded + "," + kOngoing + "]");
    ASSERT_TRUE(list()->rowRect("500"));
    // The ended call is the newer message, so the button depends on the call itself and not on
    // being last.
    EXPECT_FALSE(pointOf("501", TileTarget::Kind::JoinCall));
    const std::optional<QPoint> join = pointOf("500", TileTarget::Kind::JoinCall);
    ASSERT_TRUE(join);
    click(*join);
    // The message names no channel to join besides its own, 101, and that is the one the engine is
    // asked for.
    ASSERT_TRUE(waitUntil([&] { return log.calls.contains("voice.join 101"); }));
    // In the call now: there is nothing left to join.
    Q_EMIT voice()->phaseChanged();
    EXPECT_FALSE(pointOf("500", TileTarget::Kind::JoinCall));
}

TEST_F(CallJoin, IsNotOfferedWithoutAVoiceEngine)
{
    open("[" + kOngoing + "]", "101", false);
    // Shows that the row is laid out, so the missing button below is not just a missing row.
    ASSERT_TRUE(list()->rowRect("500"));
    EXPECT_FALSE(pointOf("500", TileTarget::Kind::JoinCall));
}

}  // namespace

} // namespace tarvolin
