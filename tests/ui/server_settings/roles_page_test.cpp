// The roles page: the rank bounds of what a viewer may change, the default selection, the editor's
// rights and colours, the unsaved guard and how a role sent anew meets the user's edits.
#include "server_settings_fixture.h"

#include "l10n/l10n_ru.h"
#include "ui/server_settings/role_editor.h"
#include "ui/server_settings/role_rules.h"
#include "ui/server_settings/roles_page.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/toggle_switch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Tests the roles page in two layers: rule functions run on hand-built views, and the real page
// opened over a fake backend. In both, a smaller position number is a higher rank, and ids 50, 51
// and 52 are the same three roles. Page tests mostly begin with openAs, which starts the store
// with the viewer as account 1, opens the dialog and goes to the roles page; page() and editor()
// depend on that having happened. A test then types or clicks in the editor, or sends the server
// anew through serverBecomes, and reads the outcome from the widgets or from the recorded
// requests.
Role role(const QString &id, qint64 position, bool everyone = false)
{
    return Role{.id = id, .name = id, .position = position, .everyone = everyone};
}

// Admin 1, Mod 2, Member (everyone) 3.
GuildView threeRoles(const QString &owner = "9")
{
    // The tests ask as account 1, so with the default owner 9 the rank comes from the roles held;
    // passing "1" makes the viewer the owner instead.
    GuildView view;
    view.guild.ownerId = owner;
    view.roles = {role("50", 1), role("51", 2), role("52", 3, true)};
    return view;
}

// One call of shownRole and the id it must give. The everyone role is not listed in myRoles, since
// it counts for the viewer without being held by id.
struct ShownCase
{
    const char *name;
    QString owner;
    QStringList myRoles;
    // Empty when nothing was picked yet. An id may also name a role the server no longer has, as
    // 77 does.
    std::optional<QString> selected;
    QString shown;
};

// A selection that still exists wins even when the viewer cannot change it: holding Mod (2), the
// viewer keeps 50 (1) on show. A selection that is gone counts as none, so 77 gives the default
// for a holder of Admin, 51.
const ShownCase kShown[] = {
    // The owner outranks every role: the first one that is not everyone's.
    {"owner", "1", {}, std::nullopt, "50"},
    // Holding Admin (1): Mod (2) is the first role strictly below.
    {"admin", "9", {"50"}, std::nullopt, "51"},
    // Holding Mod (2): only the everyone role (3) is below, and it is never the default.
    {"mod", "9", {"51"}, std::nullopt, "52"},
    // Only the everyone role, which is the last: nothing is below, the last role shows.
    {"member", "9", {}, std::nullopt, "52"},
    {"selected", "9", {"51"}, QString("50"), "50"},
    {"selected_gone", "9", {"50"}, QString("77"), "51"},
};

class ShownRole : public testing::TestWithParam<ShownCase>
{};

TEST_P(ShownRole, FallsBackByRank)
{
    // The view is a temporary that ends with this statement, so the result has to be a Role of its
    // own and not a pointer into the view.
    const std::optional<Role> shown = shownRole(threeRoles(GetParam().owner), GetParam().selected, "1",
                                                GetParam().myRoles);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(ServerSettings, ShownRole, testing::ValuesIn(kShown), CaseName());

TEST(RoleRules, RankBoundsAreStrict)
{
    GuildView view = threeRoles();
    // Everyone (3) and Mod (2): the rank is 2; Mod itself, at the same position, is locked.
    EXPECT_EQ(view.rank(QStringLiteral("1"), {"51"}), 2);
    EXPECT_FALSE(view.outranksRole("1", {"51"}, view.roles[1]));
    // The everyone role at 3 lies strictly below rank 2, so a holder of Mod may change it.
    EXPECT_TRUE(view.outranksRole("1", {"51"}, view.roles[2]));
    // With no role held, the everyone role still gives its own position, 3.
    EXPECT_EQ(view.rank(QStringLiteral("1"), {}), 3);
    // Without an everyone role and with none held, no position applies and the rank falls back to
    // kLowestRank.
    view.roles.removeLast();
    EXPECT_EQ(view.rank(QStringLiteral("1"), {}), GuildView::kLowestRank);
    // Ownership is enough by itself: with no roles at all the rank is -1, ahead of the top role's
    // position 1.
    view.guild.ownerId = "1";
    EXPECT_EQ(view.rank(QStringLiteral("1"), {}), -1);
}

TEST(RoleRules, FormDiffersBySetsAndTrimmedName)
{
    Role saved{.id = "5", .name = "Mod", .color = 0xE0679F, .permissions = {"pin", "kickBan"}};
    RoleForm form = RoleForm::of(saved);
    EXPECT_FALSE(form.differsFrom(saved));
    // The name is compared after trimming and the rights without regard to order, so "  Mod " with
    // the two rights swapped is still the saved role and raises no unsaved edits.
    form.name = "  Mod ";
    form.permissions = {"kickBan", "pin"};
    EXPECT_FALSE(form.differsFrom(saved));
    // Going from a colour to none is a change of its own, so an absent colour must not be taken
    // for "unchanged".
    form.color.reset();
    EXPECT_TRUE(form.differsFrom(saved));
}

TEST(RoleRules, PermissionWordsInBothLanguages)
{
    const QList<PermissionGroup> groups = permissionGroups(L10nRu::instance());
    // The test stops here on a wrong count, because groups[2] below would be out of range.
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].title, u"Управление");
    EXPECT_EQ(groups[2].title, u"Переписка");
    EXPECT_TRUE(groups[2].subtitle.isEmpty());
    // Summed over the groups, so a right that is added, or left out of its group, shows up as a
    // total other than 12.
    qsizetype rights = 0;
    for (const PermissionGroup &group : groups)
        rights += group.permissions.size();
    EXPECT_EQ(rights, 12);
    EXPECT_EQ(permissionTitle(L10nRu::instance(), Permission::KickBan), u"Исключать и банить");
    EXPECT_EQ(permissionHint(L10n::of(), Permission::MentionAll), u"@everyone and @here");
}

class RolesPageTest : public ServerSettingsFixture
{
protected:
    // The viewer (account 1) holds `roles` and the rights `permissions`.
    void openAs(const QByteArray &permissions, const QByteArray &myRoles, const QByteArray &owner = "9")
    {
        // The rights come from the guild JSON and are not worked out from the roles held, so a
        // test can pair manageRoles with no role at all. The roles in the member entry decide the
        // rank alone.
        start(settingsGuildJson(permissions, owner), "[" + memberJson("1", "Me", myRoles) + "]");
        // A failed ASSERT returns from the function it stands in, so it ends this helper and not
        // the test that called it.
        ASSERT_NE(open(), nullptr);
        go(L10n::of().roles());
        ASSERT_NE(page(), nullptr);
    }

    // Looked up anew on each call, so no test keeps a pointer to a page that was since replaced.
    // It is null until the dialog shows the roles page.
    RolesPage *page() { return content<RolesPage>(); }
    RoleEditor *editor() { return page()->editor(); }

    // Saves answer with the role as sent and the server reloads as given.
    void answerSaves(const QByteArray &roleId, const QByteArray &reloaded)
    {
        // The reply is fixed: name "Renamed", position 2 and no rights, whatever the form sent. A
        // test that wants to know what was saved has to read the request.
        backend.on("PUT", "/api/v1/guilds/10/roles/" + roleId,
                   FakeReply::json(200, roleJson(roleId, "Renamed", 2)));
        backend.on("GET", "/api/v1/guilds/10", FakeReply::json(200, reloaded));
    }

    QJsonObject lastBody(const QByteArray &method, const QByteArray &path)
    {
        const QList<FakeRequest> requests = sent(method, path);
        // With no such request the object is empty, and a check that a key is missing would pass
        // on it. Wait for the request before asking for its body.
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
    }
};

TEST_F(RolesPageTest, AManagerSeesRolesAboveAndAtTheirRankLocked)
{
    // Holding Mod puts the viewer at 2: Admin (1) is above, Mod (2) is level and so locked too,
    // and Member (3) is the one role below.
    openAs(R"(["manageRoles","kickBan"])", R"(["51"])");
    EXPECT_EQ(page()->listed(), (QStringList{"Admin (locked)", "Mod (locked)", "Member"}));
    // Nothing below but the everyone role: it is shown, and it can be edited.
    EXPECT_EQ(editor()->role().id, u"52");
    EXPECT_TRUE(editor()->canEdit());
    // The everyone role keeps its name and has no colours or delete.
    EXPECT_FALSE(editor()->nameField()->isEnabled());
    EXPECT_TRUE(editor()->swatches().isEmpty());
}

TEST_F(RolesPageTest, AMemberAloneOutranksNothing)
{
    // The right alone is not enough: with no role held the rank is 3, level with the everyone
    // role, so even that one is locked.
    openAs(R"(["manageRoles"])", "[]");
    EXPECT_EQ(page()->listed(), (QStringList{"Admin (locked)", "Mod (locked)", "Member (locked)"}));
    EXPECT_EQ(editor()->role().id, u"52");
    EXPECT_FALSE(editor()->canEdit());
    for (const ToggleSwitch *toggle : editor()->switches())
        EXPECT_FALSE(toggle->isEnabled());
}

TEST_F(RolesPageTest, TheOwnerEditsEveryRoleButOnlyRightsHeld)
{
    // The third argument makes the viewer the owner, which lifts the rank bound but does not add
    // rights: only the two listed count as held.
    openAs(R"(["manageRoles","kickBan"])", "[]", "1");
    EXPECT_EQ(page()->listed(), (QStringList{"Admin", "Mod", "Member"}));
    EXPECT_EQ(editor()->role().id, u"50");
    EXPECT_TRUE(editor()->nameField()->isEnabled());
    EXPECT_EQ(editor()->swatches().size(), 8);
    // Rights in group order: manageServer first (not held), manageRoles third (held).
    EXPECT_FALSE(editor()->switches().at(0)->isEnabled());
    EXPECT_TRUE(editor()->switches().at(2)->isEnabled());
    // Enabled follows the viewer's rights, while checked follows the role on show: Admin has
    // manageRoles in kRoles.
    EXPECT_TRUE(editor()->switches().at(2)->isChecked());
}

TEST_F(RolesPageTest, UnsavedEditsBlockSelectingAnotherRole)
{
    openAs(R"(["manageRoles"])", "[]", "1");
    // The letter is added to "Admin", so the form differs from the saved role and the guard is up.
    QTest::keyClicks(editor()->nameField(), "x");
    EXPECT_TRUE(editor()->saveBar()->isVisibleTo(editor()));
    EXPECT_EQ(page()->unsavedRole(), QString("50"));
    // The refused selection leaves the editor on 50 with its edits and turns the save bar into a
    // warning; only after reset() does the same call go through.
    page()->select("51");
    EXPECT_EQ(editor()->role().id, u"50");
    EXPECT_TRUE(editor()->saveBar()->isWarning());
    editor()->reset();
    EXPECT_FALSE(page()->unsavedRole());
    page()->select("51");
    EXPECT_EQ(editor()->role().id, u"51");
}

TEST_F(RolesPageTest, SavingSendsTheFormAndNoColourForNone)
{
    openAs(R"(["manageRoles","kickBan"])", "[]", "1");
    page()->select("51");
    // Set before the click on save, so that both the PUT and the reload after it find their
    // answers.
    answerSaves("51", settingsGuildJson(R"(["manageRoles","kickBan"])", "1"));
    editor()->nameField()->clear();
    QTest::keyClicks(editor()->nameField(), "  Guard ");
    // The last swatch is the one for no colour. The list holds plain widgets, so the cast below
    // relies on each swatch being a button.
    QList<QWidget *> swatches = editor()->swatches();
    QTest::mouseClick(static_cast<QAbstractButton *>(swatches.last()), Qt::LeftButton);
    QTest::mouseClick(editor()->switches().at(2), Qt::LeftButton);   // manageRoles on
    QTest::mouseClick(editor()->saveBar()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sent("PUT", "/api/v1/guilds/10/roles/51").isEmpty(); }));
    const QJsonObject body = lastBody("PUT", "/api/v1/guilds/10/roles/51");
    EXPECT_EQ(body.value("name").toString(), u"Guard");
    // No colour travels as a missing key, not as null.
    EXPECT_FALSE(body.contains("color"));
    // Mod starts with kickBan and the click adds manageRoles. JSON arrays compare in order, so the
    // order sent matters here.
    EXPECT_EQ(body.value("permissions").toArray(), (QJsonArray{"kickBan", "manageRoles"}));
}

TEST_F(RolesPageTest, AnEmptyNameIsRefusedWithoutACall)
{
    openAs(R"(["manageRoles"])", "[]", "1");
    editor()->nameField()->clear();
    // Three spaces trim to nothing, so the name counts as empty although the field is not.
    QTest::keyClicks(editor()->nameField(), "   ");
    QTest::mouseClick(editor()->saveBar()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(editor()->nameError(), L10n::of().enterRoleName());
    EXPECT_TRUE(sent("PUT", "/api/v1/guilds/10/roles/50").isEmpty());
}

TEST_F(RolesPageTest, ARefusedSaveShowsItsSentenceAndKeepsTheEdits)
{
    openAs(R"(["manageRoles"])", "[]", "1");
    backend.on("PUT", "/api/v1/guilds/10/roles/50", FakeReply::json(400, R"({"error":"bad_role"})"));
    QTest::keyClicks(editor()->nameField(), "!");
    QTest::mouseClick(editor()->saveBar()->saveButton(), Qt::LeftButton);
    // The sentence appears only once the reply has come through the event loop, hence the wait.
    // The text is found by a part of it, not by the error code "bad_role".
    ASSERT_TRUE(waitUntil([&] { return editor()->saveBar()->text().contains(u"cannot be changed"); }));
    EXPECT_EQ(editor()->nameField()->text(), u"Admin!");
}

struct MergeCase
{
    const char *name;
    // Whether the viewer types "!" into the name before the renamed role arrives.
    bool edited;
    QString expected;
};

// Another administrator renames the role: the viewer's own edits stay, an untouched form follows.
const MergeCase kMerge[] = {
    {"untouched_follows", false, "Chief"},
    {"edits_stay", true, "Admin!"},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in testing::Test a second
// time next to the fixture's own.
class RoleMerge : public RolesPageTest, public testing::WithParamInterface<MergeCase>
{};

TEST_P(RoleMerge, WhenTheRoleArrivesAnew)
{
    openAs(R"(["manageRoles"])", "[]", "1");
    if (GetParam().edited)
        QTest::keyClicks(editor()->nameField(), "!");
    // A copy, since replace() changes the array in place and kRoles is shared by the other tests.
    QByteArray renamed = kRoles;
    renamed.replace("\"Admin\"", "\"Chief\"");
    serverBecomes(settingsGuildJson(R"(["manageRoles"])", "1", renamed));
    EXPECT_EQ(editor()->nameField()->text(), GetParam().expected);
    // The role behind the form is the server's latest in both cases. With edits the two part: the
    // field reads "Admin!" while role() is already "Chief".
    EXPECT_EQ(editor()->role().name, u"Chief");
}

INSTANTIATE_TEST_SUITE_P(ServerSettings, RoleMerge, testing::ValuesIn(kMerge), CaseName());

TEST_F(RolesPageTest, TheMemberCountFollowsTheListWhenItArrives)
{
    // The member list never answers, so start() is of no use here: it waits for that list. READY
    // is sent by hand instead.
    backend.on("GET", "/api/v1/guilds/10/members", FakeReply::silent());
    backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, "{}"));
    dispatch("READY", readyJson({settingsGuildJson(R"(["manageRoles"])", "1")}));
    ASSERT_NE(open(), nullptr);
    go(L10n::of().roles());
    // Looks at visible labels alone and wants the whole text equal, so a leftover copy of an old
    // label does not count.
    const auto countShown = [this](const QString &text) {
        const QList<QLabel *> labels = shown<QLabel>(editor());
        return std::any_of(labels.begin(), labels.end(), [&](const QLabel *label) { return label->text() == text; });
    };
    EXPECT_TRUE(countShown(L10n::of().roleCount(0)));
    backend.on("GET", "/api/v1/guilds/10/members",
               FakeReply::json(200, "[" + memberJson("1", "Me", R"(["50"])") + "," + memberJson("2", "Two", R"(["50"])") + "]"));
    // Taken before the load, so that the change the load causes is counted from here.
    const int before = changes;
    runTask(store->servers().loadMembers("10", true));
    ASSERT_TRUE(waitForChanges(before, 1));
    // Both members hold 50, the role an owner sees first, so its count goes from 0 to 2.
    EXPECT_TRUE(countShown(L10n::of().roleCount(2)));
}

TEST_F(RolesPageTest, DeletedRoleFallsBackToTheDefault)
{
    openAs(R"(["manageRoles"])", "[]", "1");
    page()->select("51");
    // The same roles without 51, the one selected. For the owner the default is then the first
    // role that is not everyone's, 50.
    QByteArray without = "[" + roleJson("50", "Admin", 1) + "," + roleJson("52", "Member", 3, "[]", true) + "]";
    serverBecomes(settingsGuildJson(R"(["manageRoles"])", "1", without));
    EXPECT_EQ(editor()->role().id, u"50");
}

} // namespace

} // namespace tarvolin
