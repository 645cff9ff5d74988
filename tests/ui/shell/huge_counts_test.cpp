// Mention counts from the server past every range: the rail's sums and the channel rows stop at
// the largest count a badge holds, drawn "99+", instead of wrapping into no badge at all.
#include "shell_fixture.h"

#include "ui/common/count_badge.h"
#include "ui/shell/rail.h"
#include "ui/shell/shell_body.h"
#include "ui/sidebars/channel_sidebar.h"

#include "support/wait_until.h"

#include <climits>

namespace tarvolin {

namespace {

constexpr char kLargest[] = "9223372036854775807";   // the largest 64-bit count
constexpr char kPastInt[] = "4294967296";            // 2^32: zero once cut to 32 bits

QByteArray withMentions(QByteArray channel, const char *count)
{
    return channel.replace(R"("mention_count":7)", QByteArray(R"("mention_count":)") + count);
}

// Server 10 with two channels at the largest count beside the one the shell opens (and so reads),
// server 20 with one at 2^32.
QByteArray hugeReady()
{
    return R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
           R"("guilds":[)"
           + shellGuild("10", {shellChannel("101", "text", 0),
                               withMentions(shellChannel("102", "text", 1, 7, "60"), kLargest),
                               withMentions(shellChannel("103", "voice", 2, 7, "60"), kLargest)})
           + "," + shellGuild("20", {withMentions(shellChannel("201", "text", 0, 7, "60"), kPastInt)})
           + R"(],"private_channels":[],"relationships":[]})";
}

class HugeCounts : public ShellFixture
{
protected:
    void SetUp() override
    {
        start(1200, false);
        backend.gateway().dispatch("READY", hugeReady());
        ASSERT_TRUE(waitUntil([&] { return shell->workspace().loaded(); }));
    }

    const SidebarRow *sidebarRow(SidebarRow::Kind kind, const QString &id) const
    {
        auto *sidebar = qobject_cast<ChannelSidebar *>(shell->body().sidebar());
        SidebarList *list = sidebar ? sidebar->list() : nullptr;
        if (!list)
            return nullptr;
        for (const SidebarRow &row : list->rows())
            if (row.kind == kind && row.id == id)
                return &row;
        return nullptr;
    }
};

TEST_F(HugeCounts, RailSumsStopAtTheLargestBadge)
{
    const QList<Rail::Item> &items = shell->body().rail()->items();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[1].count, INT_MAX);   // two channels at the largest count
    EXPECT_EQ(items[2].count, INT_MAX);
    EXPECT_EQ(CountBadge::text(items[1].count), u"99+");
}

TEST_F(HugeCounts, ChannelRowsKeepTheirBadges)
{
    shell->openGuild(QStringLiteral("20"));
    ASSERT_TRUE(waitUntil([&] { return sidebarRow(SidebarRow::Kind::Text, QStringLiteral("201")) != nullptr; }));
    EXPECT_EQ(sidebarRow(SidebarRow::Kind::Text, QStringLiteral("201"))->mentions, INT_MAX);

    shell->openGuild(QStringLiteral("10"));
    ASSERT_TRUE(waitUntil([&] { return sidebarRow(SidebarRow::Kind::Voice, QStringLiteral("103")) != nullptr; }));
    EXPECT_EQ(sidebarRow(SidebarRow::Kind::Voice, QStringLiteral("103"))->mentions, INT_MAX);
}

}  // namespace

} // namespace tarvolin
