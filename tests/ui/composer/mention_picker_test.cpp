/*
 * Builds the mention list from hand-made choices and checks how each row looks and what a click
 * reports. The choices go in with a selected index and a callback, and the rows come back in the
 * same order, so choices, expected looks and rows are compared by one index. The store supplies
 * the presence shown on a member's avatar.
 */
#include "state/workspace_fixture.h"

#include "ui/common/avatar.h"
#include "ui/common/nav_row.h"
#include "ui/composer/mention_picker.h"

#include <QTest>

namespace tarvolin {

namespace {

class MentionPickerRows : public WorkspaceFixture
{
protected:
    // The picker takes the store, so the workspace must be ready before the test body runs.
    void SetUp() override { ready(); }
};

TEST_F(MentionPickerRows, DrawEachKindOfChoice)
{
    const Member person{.accountId = QStringLiteral("77"), .username = "ann", .displayName = "Ann"};
    // The filled optional field decides the kind: member, role or channel. "everyone" fills none
    // of them.
    const QList<MentionChoice> choices{
        {.insert = "ann", .label = "Ann", .member = person, .trigger = u'@'},
        {.insert = "mods", .label = "mods", .role = Role{.id = "r1", .name = "mods", .color = 0x3366CC}, .trigger = u'@'},
        {.insert = "plain", .label = "plain", .role = Role{.id = "r2", .name = "plain"}, .trigger = u'@'},
        {.insert = "everyone", .label = "Everyone on the server", .trigger = u'@'},
        {.insert = "general", .label = "general", .channel = Channel{.id = "101", .name = "general"}, .trigger = u'#'},
    };
    // Declared before the picker, so it outlives the callback that refers to it.
    QList<QString> picked;
    MentionPicker picker(choices, 1, [&](const MentionChoice &c) { picked.append(c.insert); }, *store,
                         QStringLiteral("role"));

    struct Row { QString icon; QString trailing; bool selected; };
    const Row expected[] = {
        {"", "@ann", false},
        {"", "role", true},
        {"mention", "role", false},   // no colour: the mention icon, still the role word
        {"mention", "@everyone", false},
        {"hash", "", false},
    };
    // Stops the test here if the count is wrong, since the loop below indexes the rows.
    ASSERT_EQ(picker.rows().size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(picker.rows()[i]->look().icon, expected[i].icon);
        EXPECT_EQ(picker.rows()[i]->look().selected, expected[i].selected);
        EXPECT_EQ(MentionPicker::trailingOf(choices[i], QStringLiteral("role")), expected[i].trailing);
    }
    // Nobody's presence is known: offline.
    const auto avatars = picker.rows()[0]->findChildren<Avatar *>();
    ASSERT_EQ(avatars.size(), 1);
    EXPECT_EQ(avatars.first()->look().status, PresenceStatus::Offline);

    QTest::mouseClick(picker.rows()[4], Qt::LeftButton);
    EXPECT_EQ(picked, QList<QString>{"general"});

    // Index 5 is one past the last choice: no row may be marked, and nothing is wrapped or
    // clamped.
    MentionPicker beyond(choices, 5, [](const MentionChoice &) {}, *store, QStringLiteral("role"));
    for (const NavRow *row : beyond.rows())
        EXPECT_FALSE(row->look().selected);
}

} // namespace

} // namespace tarvolin
