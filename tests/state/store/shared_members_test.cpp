#include "state/store/shared_members.h"

#include <gtest/gtest.h>

using namespace tarvolin;

namespace {

// A fresh copy of every text, as each place of a READY reads its own.
Member memberOf(const char *accountId, const char *displayName, std::optional<QString> avatar,
                QStringList roles)
{
    return Member{
        .accountId = QString::fromUtf8(accountId),
        .username = QStringLiteral("user") + QString::fromUtf8(accountId),
        .displayName = QString::fromUtf8(displayName),
        .avatarUrl = avatar ? std::optional(QString(avatar->constData(), avatar->size())) : std::nullopt,
        .roleIds = QStringList(roles.cbegin(), roles.cend()),
    };
}

TEST(SharedMembers, SameAccountSharesItsEqualTextsAndKeepsItsOwnOthers)
{
    SharedMembers members;
    Member first = memberOf("7", "Ann", QStringLiteral("a.png"), {});
    members.share(first);
    Member again = memberOf("7", "Ann", QStringLiteral("a.png"), {});
    members.share(again);
    EXPECT_TRUE(again.username.isSharedWith(first.username));
    EXPECT_TRUE(again.displayName.isSharedWith(first.displayName));
    EXPECT_TRUE(again.avatarUrl->isSharedWith(*first.avatarUrl));

    // Another place may know the account by other texts, or without a picture: each keeps its own.
    Member renamed = memberOf("7", "Annie", std::nullopt, {});
    members.share(renamed);
    EXPECT_EQ(renamed.displayName, u"Annie");
    EXPECT_FALSE(renamed.avatarUrl);
    EXPECT_TRUE(renamed.username.isSharedWith(first.username));

    // Equal texts of another account are never taken for the account's.
    Member other = memberOf("8", "Ann", QStringLiteral("a.png"), {});
    members.share(other);
    EXPECT_EQ(other.accountId, u"8");
    EXPECT_FALSE(other.displayName.isSharedWith(first.displayName));
}

TEST(SharedMembers, EqualRoleListsAreSharedAcrossAccounts)
{
    SharedMembers members;
    Member first = memberOf("1", "A", std::nullopt, {QStringLiteral("11"), QStringLiteral("12")});
    Member second = memberOf("2", "B", std::nullopt, {QStringLiteral("11"), QStringLiteral("12")});
    Member reversed = memberOf("3", "C", std::nullopt, {QStringLiteral("12"), QStringLiteral("11")});
    members.share(first);
    members.share(second);
    members.share(reversed);
    EXPECT_TRUE(second.roleIds.isSharedWith(first.roleIds));
    EXPECT_FALSE(reversed.roleIds.isSharedWith(first.roleIds));
    EXPECT_EQ(reversed.roleIds, (QStringList{QStringLiteral("12"), QStringLiteral("11")}));
}

} // namespace
