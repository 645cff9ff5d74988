/*
 * Checks an index that tells which server holds a channel, as channels are added, removed and
 * cleared. An added channel is looked up with guildOf, whose result tests false when nothing is
 * held, and remove takes the server as well because only the holder can let a channel go. Each
 * test fills an index of its own, so their order doesn't matter.
 */
#include "state/channel_index.h"

#include "support/lookalike_ids.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

using namespace tarvolin;

namespace {

// Ids held as numbers and ids held as texts must never be taken for one another.
class ChannelIndexIds : public testing::TestWithParam<LookalikeId> {};

TEST_P(ChannelIndexIds, KeepEachChannelApart)
{
    const QString id = QString::fromUtf8(GetParam().id);
    const QString lookalike = QString::fromUtf8(GetParam().lookalike);
    ChannelIndex index;
    index.add(id, QStringLiteral("1"));
    index.add(lookalike, QStringLiteral("2"));
    ASSERT_TRUE(index.guildOf(id));
    EXPECT_EQ(*index.guildOf(id), u"1");
    ASSERT_TRUE(index.guildOf(lookalike));
    EXPECT_EQ(*index.guildOf(lookalike), u"2");

    // Removing one id must not take its lookalike along.
    index.remove(id, QStringLiteral("1"));
    EXPECT_FALSE(index.guildOf(id));
    ASSERT_TRUE(index.guildOf(lookalike));
    EXPECT_EQ(*index.guildOf(lookalike), u"2");
}

INSTANTIATE_TEST_SUITE_P(ChannelIndex, ChannelIndexIds, testing::ValuesIn(kLookalikeIds), CaseName());

TEST(ChannelIndex, FirstServerKeepsARepeatedChannel)
{
    // One id is a number and the other is not, so the rule is checked for both kinds.
    for (const QString &id : {QStringLiteral("10"), QStringLiteral("x10")}) {
        ChannelIndex index;
        index.add(id, QStringLiteral("1"));
        index.add(id, QStringLiteral("2"));
        EXPECT_EQ(*index.guildOf(id), u"1");
        // The later server does not hold it, so forgetting its channels leaves it.
        index.remove(id, QStringLiteral("2"));
        ASSERT_TRUE(index.guildOf(id));
        EXPECT_EQ(*index.guildOf(id), u"1");
    }
}

TEST(ChannelIndex, ServerReadAgainAfterLosingItsChannels)
{
    ChannelIndex index;
    index.add(QStringLiteral("10"), QStringLiteral("1"));
    index.add(QStringLiteral("20"), QStringLiteral("2"));
    index.remove(QStringLiteral("10"), QStringLiteral("1"));
    // A server that lost a channel can be given new ones, without the old one coming back.
    index.add(QStringLiteral("11"), QStringLiteral("1"));
    EXPECT_FALSE(index.guildOf(QStringLiteral("10")));
    EXPECT_EQ(*index.guildOf(QStringLiteral("11")), u"1");
    EXPECT_EQ(*index.guildOf(QStringLiteral("20")), u"2");

    index.clear();
    EXPECT_FALSE(index.guildOf(QStringLiteral("11")));
    EXPECT_FALSE(index.guildOf(QStringLiteral("20")));
    // After clear() the earlier holder no longer counts, so server 3 gets the channel that 2 had.
    index.add(QStringLiteral("20"), QStringLiteral("3"));
    EXPECT_EQ(*index.guildOf(QStringLiteral("20")), u"3");
}

} // namespace
