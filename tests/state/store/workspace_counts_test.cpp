// Counts from the server at the ends of the 64-bit range: what the store adds to them or takes
// from them stops at the end of the range, so a badge never wraps and a reaction never vanishes.
#include "state/workspace_fixture.h"

#include "state/store/messages.h"
#include "support/named_cases.h"

#include <functional>
#include <limits>

namespace tarvolin {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Channel 102 (not open) holds the largest mention count; message 420 of the open channel 101
// holds one reaction at each end of the range.
class WorkspaceCounts : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        backend.once("GET", "/api/v1/channels/101/messages",
                     FakeReply::json(200, "[" + messageJson("420", "101", "2",
                                                            R"("reactions":[)"
                                                            R"({"emoji":"👍","count":9223372036854775807,"me":false},)"
                                                            R"({"emoji":"🎉","count":-9223372036854775808,"me":true}])")
                                              + "]"));
        const QByteArray crowded =
            R"({"id":"102","name":"c102","kind":"text","position":2,"last_message_id":"700",)"
            R"("last_read_id":"600","mention_count":9223372036854775807})";
        ready(readyJson({guildJson("10", {channelJson("101", "text", 1, "500", "400"), crowded}),
                         kGuilds[1]}));
    }
};

QString mentions(const Workspace &s)
{
    const auto channel = s.channelById("102");
    return channel ? QString::number(channel->mentionCount) : "none";
}

QString reactions(const Workspace &s)
{
    QStringList out;
    for (const Message &m : s.messages().messagesIn("101"))
        for (const Reaction &r : m.extras().reactions)
            out << QString("%1x%2%3").arg(r.emoji).arg(r.count).arg(r.me ? "*" : "");
    return out.join(' ');
}

struct CountCase
{
    const char *name;
    const char *t;
    QByteArray d;
    std::function<QString(const Workspace &)> probe;
    QString expected;
};

class WorkspaceCountEvents : public WorkspaceCounts, public testing::WithParamInterface<CountCase>
{
};

const CountCase kCountCases[] = {
    {"mention_past_the_largest_count", "MESSAGE_CREATE",
     messageJson("800", "102", "2", R"("mentions":["1"])"), mentions,
     "9223372036854775807"},
    {"reaction_added_past_the_largest_count", "REACTION_ADD",
     R"({"channel_id":"101","message_id":"420","emoji":"👍","account_id":"3"})",
     reactions, "👍x9223372036854775807 🎉x-9223372036854775808*"},
    {"reaction_removed_below_the_smallest_count_goes", "REACTION_REMOVE",
     R"({"channel_id":"101","message_id":"420","emoji":"🎉","account_id":"1"})",
     reactions, "👍x9223372036854775807"},
};

TEST_P(WorkspaceCountEvents, StopAtTheEndsOfTheRange)
{
    const CountCase &c = GetParam();
    dispatch(c.t, c.d);
    EXPECT_EQ(c.probe(*store), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceCountEvents, testing::ValuesIn(kCountCases),
                         CaseName());

// The finder's notice is the server's count less the finder's own; the difference of the two
// extremes stops at the end of the range.
TEST_F(WorkspaceCounts, CatalogNoticeOfExtremeCountsStopsAtTheEnds)
{
    services.newTeams = 5;
    dispatch("CATALOG_ARRIVED", R"({"count":-9223372036854775808})");
    services.newTeams = -5;
    dispatch("CATALOG_ARRIVED", R"({"count":9223372036854775807})");
    const QStringList notices = services.calls.filter("finder.notice");
    EXPECT_EQ(notices, QStringList({"finder.notice " + QString::number(kMin),
                                    "finder.notice " + QString::number(kMax)}));
}

}  // namespace

} // namespace tarvolin
