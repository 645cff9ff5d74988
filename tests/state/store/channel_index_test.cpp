/*
 * Checks the index that tells which server a channel belongs to. The tests add and remove lists of
 * channels under a server id and read the owner back with guildOf, which gives nothing for an
 * unknown channel. The first server to add a channel keeps it until that same server removes it or
 * the index is cleared.
 */
#include "state/store/channel_index.h"

#include "support/lookalike_ids.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

using namespace tarvolin;

namespace {

// Sets the id alone, the one field that these tests vary.
QList<Channel> channels(std::initializer_list<QString> ids)
{
    QList<Channel> list;
    for (const QString &id : ids)
        list.append(Channel{.id = id});
    return list;
}

// Ids held as numbers and ids held as texts must never be taken for one another.
class ChannelIndexIds : public testing::TestWithParam<LookalikeId> {};

TEST_P(ChannelIndexIds, KeepEachChannelApart)
{
    const QString id = QString::fromUtf8(GetParam().id);
    const QString lookalike = QString::fromUtf8(GetParam().lookalike);
    ChannelIndex index;
    index.add(QStringLiteral("1"), channels({id}));
    index.add(QStringLiteral("2"), channels({lookalike}));
    // Checked first, because reading through an empty result would be undefined.
    ASSERT_TRUE(index.guildOf(id));
    EXPECT_EQ(*index.guildOf(id), u"1");
    ASSERT_TRUE(index.guildOf(lookalike));
    EXPECT_EQ(*index.guildOf(lookalike), u"2");

    // Removing one id must leave its lookalike in place, which fails if both share an entry.
    index.remove(QStringLiteral("1"), channels({id}));
    EXPECT_FALSE(index.guildOf(id));
    ASSERT_TRUE(index.guildOf(lookalike));
    EXPECT_EQ(*index.guildOf(lookalike), u"2");
}

INSTANTIATE_TEST_SUITE_P(ChannelIndex, ChannelIndexIds, testing::ValuesIn(kLookalikeIds), CaseName());

TEST(ChannelIndex, FirstServerKeepsARepeatedChannel)
{
    // One id of digits and one with a letter, so the rule is tested for ids held as numbers and as
    // texts.
    for (const QString &id : {QStringLiteral("10"), QStringLiteral("x10")}) {
        ChannelIndex index;
        index.add(QStringLiteral("1"), channels({id}));
        index.add(QStringLiteral("2"), channels({id, QStringLiteral("20")}));
        EXPECT_EQ(*index.guildOf(id), u"1");
        // The later server does not hold it, so forgetting its channels leaves it.
        index.remove(QStringLiteral("2"), channels({id, QStringLiteral("20")}));
        ASSERT_TRUE(index.guildOf(id));
        EXPECT_EQ(*index.guildOf(id), u"1");
        EXPECT_FALSE(index.guildOf(QStringLiteral("20")));
    }
}

// A server can come back with other channels: "10" stays forgotten, and "11" is found under the
// same server.
TEST(ChannelIndex, ServerReadAgainAfterLosingItsChannels)
{
    ChannelIndex index;
    index.add(QStringLiteral("1"), channels({QStringLiteral("10")}));
    index.add(QStringLiteral("2"), channels({QStringLiteral("20")}));
    index.remove(QStringLiteral("1"), channels({QStringLiteral("10")}));
    index.add(QStringLiteral("1"), channels({QStringLiteral("11")}));
    EXPECT_FALSE(index.guildOf(QStringLiteral("10")));
    EXPECT_EQ(*index.guildOf(QStringLiteral("11")), u"1");
    EXPECT_EQ(*index.guildOf(QStringLiteral("20")), u"2");
    // A server never named forgets nothing.
    index.remove(QStringLiteral("3"), channels({QStringLiteral("20")}));
    EXPECT_EQ(*index.guildOf(QStringLiteral("20")), u"2");

    index.clear();
    EXPECT_FALSE(index.guildOf(QStringLiteral("11")));
    EXPECT_FALSE(index.guildOf(QStringLiteral("20")));
    // After clear() the old claim of server 2 is gone, so server 3 can take "20".
    index.add(QStringLiteral("3"), channels({QStringLiteral("20")}));
    EXPECT_EQ(*index.guildOf(QStringLiteral("20")), u"3");
}

} // namespace
