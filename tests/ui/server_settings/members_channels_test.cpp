// The members page (search, order, tags, time-outs, the member menu) and the channels page
// (groups, icons, what the rows open).
#include "server_settings_fixture.h"

#include "l10n/l10n.h"
#include "ui/common/empty_state.h"
#include "ui/common/nav_row.h"
#include "ui/server_settings/channels_page.h"
#include "ui/server_settings/member_search.h"
#include "ui/server_settings/members_page.h"
#include "ui/skeletons/rows_skeleton.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

Member person(const QString &id, const QString &display, const QString &username)
{
    return Member{.accountId = id, .username = username, .displayName = display};
}

// One search and the display names it should give, in the order shown. The name becomes part of
// the test's name through CaseName.
struct SearchCase
{
    const char *name;
    QString search;
    QStringList found;
};

// Chosen so that each rule has its own witness for "ann": Anna has it at the start, Joanna in the
// middle, bob in the username ANNIE alone, and Carl nowhere. The list is deliberately out of
// order.
const QList<Member> kPeople{person("1", "Joanna", "jo"), person("2", "bob", "ANNIE"), person("3", "Carl", "carl"),
                            person("4", "Anna", "a")};

// The expected names are sorted without regard to case. By plain character codes "bob" would come
// after "Joanna", since small letters follow capitals; here it stands between Anna and Carl. "
// ANN  " must give the same three people as "ann", so the search is trimmed and its case ignored.
const SearchCase kSearches[] = {
    {"everyone_sorted_without_case", "", {"Anna", "bob", "Carl", "Joanna"}},
    {"display_name_or_username", "ann", {"Anna", "bob", "Joanna"}},
    {"spaces_around", "  ANN  ", {"Anna", "bob", "Joanna"}},
    {"nobody", "zed", {}},
};

class MemberSearch : public testing::TestWithParam<SearchCase>
{};

TEST_P(MemberSearch, FiltersAndSorts)
{
    QStringList names;
    for (const Member &member : matchingMembers(kPeople, GetParam().search))
        names << member.displayName;
    EXPECT_EQ(names, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(ServerSettings, MemberSearch, testing::ValuesIn(kSearches), CaseName());

class MembersPageTest : public ServerSettingsFixture
{
protected:
    // Texts of the labels found on the members page, for checks that need not know which row a
    // label belongs to.
    QStringList labels()
    {
        QStringList all;
        for (const QLabel *label : shown<QLabel>(content<MembersPage>()))
            all << label->text();
        return all;
    }
};

// One list covers the order, role tags, owner mark, time-outs, search and member menu. The members
// are sent as Me, Boss, Late, Quiet and must be listed by display name.
TEST_F(MembersPageTest, RowsShowRolesOwnerAndLiveTimeOuts)
{
    // Both moments are taken from the real clock, one minute back and one hour ahead, so one
    // time-out is over and the other is running whenever the test is run.
    const QString ended = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate);
    const QString later = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate);
    const QByteArray members = "[" + memberJson("1", "Me") + ","
                               + R"({"account_id":"9","username":"boss","display_name":"Boss","role_ids":["50","52"]},)"
                               + R"({"account_id":"3","username":"late","display_name":"Late","role_ids":[],"timeout_until":")"
                               + ended.toUtf8() + R"("},)"
                               + R"({"account_id":"4","username":"quiet","display_name":"Quiet","role_ids":["51"],"timeout_until":")"
                               + later.toUtf8() + R"("}])";
    start(settingsGuildJson(R"(["kickBan"])"), members);
    ASSERT_NE(open(), nullptr);
    auto *page = content<MembersPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->listed(), (QStringList{"Boss", "Late", "Me", "Quiet"}));
    const QStringList visible = labels();
    EXPECT_TRUE(visible.contains("Admin"));     // Boss's tag; the everyone role has none
    EXPECT_FALSE(visible.contains("Member"));
    EXPECT_TRUE(visible.contains("Mod"));
    // Late and Quiet both carry a timeout_until, so a page that showed the field without comparing
    // it to the clock would count 2 here.
    int timeOuts = 0;
    for (const QString &text : visible)
        timeOuts += text.startsWith(u"time-out until ") ? 1 : 0;
    EXPECT_EQ(timeOuts, 1);   // Late's ended a minute ago
    // The owner's mark is found by its tooltip, over widgets of any kind, so the test does not
    // depend on how the mark is drawn. Exactly one row may have it.
    int owners = 0;
    for (const QWidget *widget : shown<QWidget>(page))
        owners += widget->toolTip() == L10n::of().serverOwner() ? 1 : 0;
    EXPECT_EQ(owners, 1);
    // Typed as keys, with spaces and capitals, to go through the field's own signals: "  QUI " is
    // trimmed and matched without case, which leaves Quiet.
    QTest::keyClicks(page->searchField(), "  QUI ");
    EXPECT_EQ(page->listed(), (QStringList{"Quiet"}));
    QList<QToolButton *> menus = shown<QToolButton>(page);
    // Keeps the member menus by object name, so other tool buttons on the page do not disturb the
    // count. After the search one row is left, hence one menu.
    menus.removeIf([](const QToolButton *button) { return button->objectName() != u"memberMenu"; });
    ASSERT_EQ(menus.size(), 1);
    QToolButton *menu = menus.first();
    QTest::mouseClick(menu, Qt::LeftButton);
    // The recorded call names the server, 10, and the member, 4, which is Quiet's account.
    EXPECT_EQ(actions.calls.last(), u"member menu 10 4");
    page->searchField()->setText("zed");
    ASSERT_EQ(shown<EmptyState>(page).size(), 1);
    EXPECT_EQ(shown<EmptyState>(page).first()->title(), L10n::of().nobodyFound());
}

// Rows must survive a notification that changes nothing they show, and be rebuilt when something
// they show does change.
TEST_F(MembersPageTest, OtherChangesOfTheStoreKeepTheRows)
{
    start(settingsGuildJson(R"(["kickBan"])"), "[" + memberJson("1", "Me") + "," + memberJson("2", "Two") + "]");
    ASSERT_NE(open(), nullptr);
    auto *page = content<MembersPage>();
    ASSERT_NE(page, nullptr);
    const QList<QLabel *> before = shown<QLabel>(page);
    ASSERT_FALSE(before.isEmpty());
    // QPointer turns null when its label is deleted. Comparing texts would not do, since a rebuilt
    // row reads the same as the old one.
    const QPointer<QLabel> first = before.first();
    store->notifyListeners();
    EXPECT_FALSE(first.isNull());
    EXPECT_TRUE(shown<QLabel>(page).contains(first.data()));
    serverBecomes(settingsGuildJson(R"(["kickBan"])", "2"));
    // A new owner shows: the rows are made anew.
    int owners = 0;
    for (const QWidget *widget : shown<QWidget>(page))
        owners += widget->toolTip() == L10n::of().serverOwner() ? 1 : 0;
    EXPECT_EQ(owners, 1);
}

TEST_F(MembersPageTest, SkeletonRowsWhileTheListIsOnItsWay)
{
    // The members request gets no answer, which holds the page in its loading state. READY is
    // dispatched by hand here, with the replies set up in the test instead of by start().
    backend.on("GET", "/api/v1/guilds/10/members", FakeReply::silent());
    backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, "{}"));
    dispatch("READY", readyJson({settingsGuildJson(R"(["kickBan"])")}));
    ASSERT_NE(open(), nullptr);
    auto *page = content<MembersPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shown<RowsSkeleton>(page).size(), 1);
    EXPECT_TRUE(page->listed().isEmpty());
}

class ChannelsPageTest : public ServerSettingsFixture
{
protected:
    // Writes each row as its label, a space and its icon, with two spaces in front when it sits
    // inside a group. A row counts as grouped when the layout of its parent has a left margin
    // above 0, so a change to how groups are indented must be followed here.
    QStringList rows()
    {
        QStringList all;
        for (const NavRow *row : shown<NavRow>(content<ChannelsPage>())) {
            const bool indented = row->parentWidget() && row->parentWidget()->layout()
                                  && row->parentWidget()->layout()->contentsMargins().left() > 0;
            all << (indented ? QStringLiteral("  ") : QString()) + row->look().label + u' ' + row->look().icon;
        }
        return all;
    }
};

TEST_F(ChannelsPageTest, GroupsAsTheSidebarWithIconsByKind)
{
    // The voice channel 103 is sent before 102 although its position is 3 against 2, so the order
    // inside the group has to come from the position. Channel 101 has no parent and must come
    // before the group, even though the group's position is 0 and its own is 1.
    const QByteArray channels = channelJson("100", "category", 0) + "," + channelJson("101", "text", 1) + ","
                                + R"({"id":"103","name":"c103","kind":"voice","position":3,"parent_id":"100","private":true,"see":[]},)"
                                + R"({"id":"102","name":"c102","kind":"text","position":2,"parent_id":"100"})";
    start(settingsGuildJson(R"(["manageChannels"])", "9", kRoles, {}, channels));
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(content<ChannelsPage>(), nullptr);
    // The two leading spaces mark the rows inside c100. The private voice channel gets a lock
    // icon, the text channels a hash.
    EXPECT_EQ(rows(), (QStringList{"c101 hash", "c100 layers", "  c102 hash", "  c103 volume-lock"}));
    for (NavRow *row : shown<NavRow>(content<ChannelsPage>())) {
        if (row->look().label == u"c103")
            QTest::mouseClick(row, Qt::LeftButton);
    }
    EXPECT_EQ(actions.calls.last(), u"channel settings 10 103");
}

// With no channels the page has no rows, and the one button left must still open the creation of a
// channel in server 10.
TEST_F(ChannelsPageTest, WithoutChannelsOnlyTheCreateButton)
{
    start(settingsGuildJson(R"(["manageChannels"])"));
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(content<ChannelsPage>(), nullptr);
    EXPECT_TRUE(rows().isEmpty());
    const QList<QPushButton *> buttons = shown<QPushButton>(content<ChannelsPage>());
    ASSERT_EQ(buttons.size(), 1);
    QPushButton *create = buttons.first();
    EXPECT_EQ(create->text(), L10n::of().createChannel());
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(actions.calls.last(), u"create 10 -");
}

} // namespace

} // namespace tarvolin
