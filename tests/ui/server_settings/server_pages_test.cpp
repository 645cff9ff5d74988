// Which pages a viewer finds by rights, the settings entry, and a dialog that follows the store.
#include "server_settings_fixture.h"

#include "api/models/expressions.h"
#include "l10n/l10n.h"
#include "l10n/l10n_ru.h"
#include "ui/server_settings/server_pages.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Checks which settings pages a viewer's rights open, first in the rule functions and then in the
// dialog itself. The rule tests build a view that holds nothing but rights and compare the pages,
// the entry, the badges and the titles that come from it. The dialog tests start a store on the
// fake backend and open the dialog. Some then send the server anew with other rights, or delete
// it, and watch the navigation, the selected page and the dialog's closing follow the store.
GuildView viewWith(const QList<Permission> &rights)
{
    GuildView view;
    for (const Permission right : rights)
        view.permissions.insert(right);
    return view;
}

struct AccessCase
{
    const char *name;
    QList<Permission> rights;
    // Compared as a list, so the order of the pages counts as well as which ones there are.
    QList<ServerPage> shown;
    // Whether the settings entry is offered. It is not the same as having a page: Invite alone
    // shows the invites page but gives no entry.
    bool entry;
};

// Rights add up: the last row holds six of them and gets the union of their pages, with Members
// and Audit listed once though two rights admit each.
const AccessCase kAccess[] = {
    {"nothing", {}, {}, false},
    {"invite_only", {Permission::Invite}, {ServerPage::Invites}, false},
    {"kick_ban", {Permission::KickBan}, {ServerPage::Members, ServerPage::Bans, ServerPage::Audit}, true},
    {"manage_server", {Permission::ManageServer}, {ServerPage::Overview, ServerPage::Template, ServerPage::Audit}, true},
    {"manage_roles", {Permission::ManageRoles}, {ServerPage::Roles, ServerPage::Members}, true},
    {"manage_channels", {Permission::ManageChannels}, {ServerPage::Channels}, true},
    {"expressions_only", {Permission::ManageExpressions}, {ServerPage::Emoji, ServerPage::Stickers, ServerPage::Sounds},
     true},
    {"messages_only", {Permission::ManageMessages, Permission::Pin}, {}, false},
    {"everything",
     {Permission::ManageServer, Permission::ManageChannels, Permission::ManageRoles, Permission::ManageExpressions,
      Permission::Invite, Permission::KickBan},
     {ServerPage::Overview, ServerPage::Channels, ServerPage::Template, ServerPage::Roles, ServerPage::Members,
      ServerPage::Invites, ServerPage::Bans, ServerPage::Audit, ServerPage::Emoji, ServerPage::Stickers,
      ServerPage::Sounds},
     true},
};

class PageAccess : public testing::TestWithParam<AccessCase>
{};

TEST_P(PageAccess, FollowsTheRights)
{
    const GuildView view = viewWith(GetParam().rights);
    EXPECT_EQ(shownPages(view), GetParam().shown);
    EXPECT_EQ(canOpenServerSettings(view), GetParam().entry);
}

INSTANTIATE_TEST_SUITE_P(ServerSettings, PageAccess, testing::ValuesIn(kAccess), CaseName());

// Either of two rights admits the members and audit pages; the rest need their one right.
TEST(ServerPageRule, TwoRightPagesTakeEither)
{
    EXPECT_TRUE(allowed(ServerPage::Members, viewWith({Permission::KickBan})));
    EXPECT_TRUE(allowed(ServerPage::Members, viewWith({Permission::ManageRoles})));
    // ManageServer is no master right: it opens neither Members here nor any other page that names
    // different rights.
    EXPECT_FALSE(allowed(ServerPage::Members, viewWith({Permission::ManageServer})));
    EXPECT_TRUE(allowed(ServerPage::Audit, viewWith({Permission::KickBan})));
    EXPECT_TRUE(allowed(ServerPage::Audit, viewWith({Permission::ManageServer})));
    EXPECT_FALSE(allowed(ServerPage::Audit, viewWith({Permission::ManageRoles})));
    EXPECT_TRUE(allowed(ServerPage::Template, viewWith({Permission::ManageServer})));
    EXPECT_TRUE(allowed(ServerPage::Stickers, viewWith({Permission::ManageExpressions})));
}

// The expression pages count against their limits, once the store holds the server's expressions.
TEST(ServerPageRule, ExpressionBadgesOnceLoaded)
{
    // Three emojis and nothing else, so the stickers and sounds are loaded but empty.
    Expressions loaded;
    loaded.emojis = {ServerEmoji{.id = u"1"_qs}, ServerEmoji{.id = u"2"_qs}, ServerEmoji{.id = u"3"_qs}};
    // Null means the expressions are not loaded yet, which gives no badge at all. Loaded but empty
    // is different and reads "0/20" for stickers.
    EXPECT_EQ(pageBadge(ServerPage::Emoji, nullptr), std::nullopt);
    EXPECT_EQ(pageBadge(ServerPage::Emoji, &loaded), u"3/50"_qs);
    EXPECT_EQ(pageBadge(ServerPage::Stickers, &loaded), u"0/20"_qs);
    EXPECT_EQ(pageBadge(ServerPage::Sounds, &loaded), u"0/24"_qs);
    // A page that does not list expressions has no badge even when they are loaded.
    EXPECT_EQ(pageBadge(ServerPage::Roles, &loaded), std::nullopt);
}

TEST(ServerPageRule, TitlesAndGroupsInBothLanguages)
{
    const L10n &l10n = L10nRu::instance();
    EXPECT_EQ(pageTitle(l10n, ServerPage::Overview), u"Профиль сервера");
    EXPECT_EQ(pageTitle(l10n, ServerPage::Audit), u"Журнал");
    EXPECT_EQ(pageGroup(l10n, ServerPage::Invites), u"Люди и доступ");
    EXPECT_EQ(pageGroup(l10n, ServerPage::Bans), u"Модерация");
}

class ServerSettingsDialog : public ServerSettingsFixture
{};

TEST_F(ServerSettingsDialog, ListsThePagesOfTheRightsInGroups)
{
    start(settingsGuildJson(R"(["kickBan"])"));
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(frame().title(), u"Den");
    // Entries with "#" are group headings. A group with no page for the viewer leaves out its
    // heading too, so "# Server" is missing here.
    EXPECT_EQ(frame().navigation(),
              (QStringList{"# People and access", "Members", "# Moderation", "Bans", "Audit log"}));
    // The dialog opens on the first page, passing over the heading above it.
    EXPECT_EQ(frame().selectedPage().title, u"Members");
}

TEST_F(ServerSettingsDialog, OpensNothingWithoutAPage)
{
    // The right to pin leads to no page, so there is no dialog to show and open() gives null.
    start(settingsGuildJson(R"(["pin"])"));
    EXPECT_EQ(open(), nullptr);
}

TEST_F(ServerSettingsDialog, InviteAloneShowsTheInvitesPage)
{
    // Invites is the only page and so the one shown at once; its list is scripted before the
    // dialog opens.
    backend.on("GET", "/api/v1/guilds/10/invites", FakeReply::json(200, "[]"));
    start(settingsGuildJson(R"(["invite"])"));
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(frame().navigation(), (QStringList{"# People and access", "Invites"}));
}

TEST_F(ServerSettingsDialog, PagesFollowTheRightsAndKeepTheOpenOne)
{
    backend.on("GET", "/api/v1/guilds/10/bans", FakeReply::json(200, "[]"));
    start(settingsGuildJson(R"(["kickBan"])"));
    ASSERT_NE(open(), nullptr);
    go("Bans");
    // The new right puts a group ahead of the others, which moves Bans from the second page to the
    // third. The selection has to follow the page and not its place in the list.
    serverBecomes(settingsGuildJson(R"(["kickBan","manageChannels"])"));
    EXPECT_EQ(frame().navigation(),
              (QStringList{"# Server", "Channels", "# People and access", "Members", "# Moderation", "Bans",
                           "Audit log"}));
    EXPECT_EQ(frame().selectedPage().title, u"Bans");
    // The open page's right goes: the first page left comes forward.
    serverBecomes(settingsGuildJson(R"(["manageChannels"])"));
    EXPECT_EQ(frame().navigation(), (QStringList{"# Server", "Channels"}));
    EXPECT_EQ(frame().selectedPage().title, u"Channels");
}

TEST_F(ServerSettingsDialog, ClosesWhenTheLastRightGoes)
{
    start(settingsGuildJson(R"(["manageChannels"])"));
    ASSERT_NE(open(), nullptr);
    serverBecomes(settingsGuildJson(R"(["pin"])"));
    // Hidden or already deleted both count as closed. The QPointer is asked first, because it
    // turns null once the dialog is deleted.
    EXPECT_TRUE(waitUntil([this] { return dialog.isNull() || dialog->isHidden(); }));
}

TEST_F(ServerSettingsDialog, ClosesWhenTheServerGoes)
{
    start(settingsGuildJson(R"(["manageChannels"])"));
    ASSERT_NE(open(), nullptr);
    // Sent directly, since serverBecomes waits for the server to be in the store and this event
    // takes it out.
    dispatch("GUILD_DELETE", R"({"guild_id":"10"})");
    EXPECT_TRUE(waitUntil([this] { return dialog.isNull() || dialog->isHidden(); }));
}

TEST_F(ServerSettingsDialog, AsksForTheMembersOnceWhenOpened)
{
    start(settingsGuildJson(R"(["kickBan"])"));
    // start() has already fetched the list, so the count is compared with this one and not with
    // zero.
    const qsizetype before = sent("GET", "/api/v1/guilds/10/members").size();
    ASSERT_NE(open(), nullptr);
    // Gives a request that opening the dialog may have queued the chance to go out before the
    // count.
    QCoreApplication::processEvents();
    // The store had the list already: nothing is fetched again.
    EXPECT_EQ(sent("GET", "/api/v1/guilds/10/members").size(), before);
}

} // namespace

} // namespace tarvolin
