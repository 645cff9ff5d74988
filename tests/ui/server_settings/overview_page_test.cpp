// The server profile page: what counts as a change, the four save steps and what each failure
// leaves pending, the invite choice and the owner's delete.
#include "server_settings_fixture.h"

#include "l10n/l10n.h"
#include "ui/server_settings/overview_edits.h"
#include "ui/server_settings/overview_page.h"
#include "ui/settings/save_bar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// The stored server that edits are compared with: name Den, description Games and one everyone
// role, which has the invite permission or not as the caller asks.
GuildView denView(bool everyoneInvites)
{
    GuildView view;
    view.guild = Guild{.id = "10", .name = "Den", .about = "Games"};
    Role everyone{.id = "52", .name = "Member", .position = 3, .everyone = true};
    if (everyoneInvites)
        everyone.permissions.insert("invite");
    view.roles = {everyone};
    return view;
}

// What the form holds and whether that differs from denView(true). An empty invites means that the
// choice was not touched, which is not the same as false.
struct DirtyCase
{
    const char *name;
    QString nameText;
    QString aboutText;
    std::optional<bool> invites;
    bool iconPending;
    bool dirty;
};

// Texts are compared trimmed, so "  Den " and " Games\n" are no change. A blank name is no change
// either, while an emptied description is one: a server may go without a description but not
// without a name. As the stored role allows invites, choosing true changes nothing and choosing
// false does.
const DirtyCase kDirty[] = {
    {"untouched", "Den", "Games", std::nullopt, false, false},
    {"blank_name", "", "Games", std::nullopt, false, false},
    {"spaces_around_the_same_name", "  Den ", "Games", std::nullopt, false, false},
    {"new_name", "Lair", "Games", std::nullopt, false, true},
    {"about_with_spaces", "Den", " Games\n", std::nullopt, false, false},
    {"about_emptied", "Den", "", std::nullopt, false, true},
    {"invite_choice_as_stored", "Den", "Games", true, false, false},
    {"invite_choice_changed", "Den", "Games", false, false, true},
    {"icon_pending", "Den", "Games", std::nullopt, true, true},
};

class OverviewDirty : public testing::TestWithParam<DirtyCase>
{};

TEST_P(OverviewDirty, CountsOnlyRealChanges)
{
    const GuildView view = denView(true);
    OverviewEdits edits{.name = GetParam().nameText, .about = GetParam().aboutText,
                        .everyoneInvites = GetParam().invites};
    if (GetParam().iconPending)
        edits.icon = PendingIcon{};
    EXPECT_EQ(edits.dirty(view), GetParam().dirty);
}

INSTANTIATE_TEST_SUITE_P(ServerSettings, OverviewDirty, testing::ValuesIn(kDirty), CaseName());

// Without an everyone role there is nothing to store the choice in, so even an explicit false is
// no change. everyone() returns null in that case, and its callers must check for it.
TEST(OverviewRules, NoEveryoneRoleNoInviteChange)
{
    GuildView view = denView(true);
    view.roles.clear();
    const OverviewEdits edits{.name = "Den", .about = "Games", .everyoneInvites = false};
    EXPECT_FALSE(edits.invitesChanged(view));
    EXPECT_EQ(OverviewEdits::everyone(view), nullptr);
}

class OverviewPageTest : public ServerSettingsFixture
{
protected:
    // Opens the profile page of a server with these permissions and this owner. The same JSON
    // answers a later GET of the server, so a refetch brings no surprise. The asserts here leave
    // just this helper: after a failure the test body goes on.
    void openAs(const QByteArray &permissions, const QByteArray &owner = "9", const QByteArray &guildRest = {})
    {
        guild = settingsGuildJson(permissions, owner, kRoles, guildRest);
        backend.on("GET", "/api/v1/guilds/10", FakeReply::json(200, guild));
        start(guild);
        ASSERT_NE(open(), nullptr);
        ASSERT_NE(page(), nullptr);
    }

    // Looked up on each call instead of being kept, so it is null when another page is open and
    // does not go stale.
    OverviewPage *page() { return content<OverviewPage>(); }

    // A body that is not a JSON object gives an empty object, so the comparison in the test fails
    // rather than crashes.
    QJsonObject bodyOf(const FakeRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

    QByteArray guild;
};

// Clearing the name leaves nothing to save: the bar stays hidden and the preview falls back to the
// stored Den. Typing " Lair " then counts as a change, and the preview shows it trimmed.
TEST_F(OverviewPageTest, ABlankNameIsNoChangeAndThePreviewKeepsTheName)
{
    openAs(R"(["manageServer","manageRoles"])");
    page()->nameField()->clear();
    EXPECT_FALSE(page()->isDirty());
    EXPECT_TRUE(page()->saveBar()->isHidden());
    EXPECT_EQ(page()->previewName(), u"Den");
    QTest::keyClicks(page()->nameField(), " Lair ");
    EXPECT_TRUE(page()->isDirty());
    EXPECT_FALSE(page()->saveBar()->isHidden());
    EXPECT_EQ(page()->previewName(), u"Lair");
}

// The steps in the order in which they are saved; None stands for a save where nothing fails. The
// expectations of OverviewSave depend on this order.
enum class Step { None, Icon, Cover, Fields, Role };

struct SaveCase
{
    const char *name;
    Step failing;
};

const SaveCase kSaves[] = {
    {"all_succeed", Step::None}, {"icon_fails", Step::Icon}, {"cover_fails", Step::Cover},
    {"fields_fail", Step::Fields}, {"role_fails", Step::Role},
};

// The parameter comes through WithParamInterface because OverviewPageTest is already a test
// fixture. TestWithParam would bring in a second testing::Test base.
class OverviewSave : public OverviewPageTest, public testing::WithParamInterface<SaveCase>
{};

// Every step is pending; the failing one and those after it stay pending, the ones before are done.
TEST_P(OverviewSave, StopsAtTheFailingStep)
{
    openAs(R"(["manageServer","manageRoles"])");
    const Step failing = GetParam().failing;
    const FakeReply refused = FakeReply::json(400, R"({"error":"bad_image"})");
    backend.on("DELETE", "/api/v1/guilds/10/pictures/icon",
               failing == Step::Icon ? refused : FakeReply::json(200, "{}"));
    // The cover and the fields are both sent as a PATCH to the same path. The single reply goes to
    // the first, the cover, and the lasting one below to the second, the fields, so either can be
    // refused on its own.
    backend.once("PATCH", "/api/v1/guilds/10", failing == Step::Cover ? refused : FakeReply::json(200, "{}"));
    backend.on("PATCH", "/api/v1/guilds/10", failing == Step::Fields ? refused : FakeReply::json(200, "{}"));
    backend.on("PUT", "/api/v1/guilds/10/roles/52",
               failing == Step::Role ? refused : FakeReply::json(200, roleJson("52", "Member", 3, R"(["speak"])", true)));
    // One edit for each of the four steps, so that whichever step fails, the later ones still have
    // something pending.
    page()->removeIcon();
    page()->chooseScene("garden");
    page()->nameField()->setText("Lair");
    page()->chooseEveryoneInvites(false);
    ASSERT_TRUE(page()->isDirty());
    QTest::mouseClick(page()->saveBar()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page()->isSaving(); }));
    // The end of saving does not tell how it went, so the result is waited for by itself: nothing
    // left to save on success, an error on failure.
    ASSERT_TRUE(waitUntil([&] { return failing == Step::None ? !page()->isDirty() : page()->error().has_value(); }));

    const OverviewEdits &edits = page()->edits();
    // When the fields fail, for example, icon and cover are done and empty, the invite choice is
    // still pending, two PATCH requests were sent and no PUT.
    EXPECT_EQ(edits.icon.has_value(), failing == Step::Icon);
    EXPECT_EQ(edits.cover.has_value(), failing == Step::Icon || failing == Step::Cover);
    // The role is the last step, so its choice stays pending whichever step fails.
    EXPECT_EQ(edits.everyoneInvites.has_value(), failing != Step::None);
    EXPECT_EQ(page()->error().has_value(), failing != Step::None);
    const QList<FakeRequest> patches = sent("PATCH", "/api/v1/guilds/10");
    const bool reachedCover = failing != Step::Icon;
    const bool reachedFields = reachedCover && failing != Step::Cover;
    // None sent when the icon fails, one when the cover fails, and two in the other cases.
    ASSERT_EQ(patches.size(), (reachedCover ? 1 : 0) + (reachedFields ? 1 : 0));
    if (reachedCover) {
        EXPECT_EQ(bodyOf(patches[0]), (QJsonObject{{"cover_scene", "garden"}}));
    }
    if (reachedFields) {
        // Just the changed name is sent. The description was not edited, so it is absent from the
        // body.
        EXPECT_EQ(bodyOf(patches[1]), (QJsonObject{{"name", "Lair"}}));
    }
    const bool reachedRole = reachedFields && failing != Step::Fields;
    const QList<FakeRequest> roles = sent("PUT", "/api/v1/guilds/10/roles/52");
    ASSERT_EQ(roles.size(), reachedRole ? 1 : 0);
    if (reachedRole) {
        // The choice was to stop everyone from inviting: the list sent lacks invite but still has
        // speak, so the role's other permission is not lost.
        EXPECT_EQ(bodyOf(roles[0]).value("permissions").toArray(), (QJsonArray{"speak"}));
    }
    // The fields keep their text after a failure.
    if (failing != Step::None) {
        EXPECT_EQ(page()->nameField()->text(), u"Lair");
    }
}

INSTANTIATE_TEST_SUITE_P(ServerSettings, OverviewSave, testing::ValuesIn(kSaves), CaseName());

// Both a text and a chosen scene are pending. The scene has no field to look at, so the last check
// is what shows that it was dropped as well.
TEST_F(OverviewPageTest, ResetTakesTheStoredValues)
{
    openAs(R"(["manageServer"])");
    page()->nameField()->setText("Lair");
    page()->chooseScene("tea");
    page()->reset();
    EXPECT_EQ(page()->nameField()->text(), u"Den");
    EXPECT_EQ(page()->aboutField()->toPlainText(), u"Games");
    EXPECT_FALSE(page()->isDirty());
}

TEST_F(OverviewPageTest, WithoutManageRolesTheInviteChoiceIsDisabled)
{
    openAs(R"(["manageServer"])");
    // The page must say why the choice is closed, not just grey it out.
    bool sawNote = false;
    for (const QLabel *label : shown<QLabel>(page()))
        sawNote = sawNote || label->text() == L10n::of().inviteChoiceNeedsRoles();
    EXPECT_TRUE(sawNote);
    // The two options are found by accessible name and counted when disabled, so 2 means that both
    // were found and neither can be used.
    int disabled = 0;
    for (const QAbstractButton *button : shown<QAbstractButton>(page())) {
        if (button->accessibleName() == L10n::of().everyMember() || button->accessibleName() == L10n::of().chosenRolesOnly())
            disabled += button->isEnabled() ? 0 : 1;
    }
    EXPECT_EQ(disabled, 2);
}

TEST_F(OverviewPageTest, OnlyTheOwnerFindsTheDeleteButton)
{
    // Counted afresh on each call, since the page may replace its widgets when the server changes.
    const auto deleteButtons = [this] {
        int found = 0;
        for (const QPushButton *button : shown<QPushButton>(page()))
            found += button->text() == L10n::of().deleteServer() ? 1 : 0;
        return found;
    };
    openAs(R"(["manageServer"])");
    EXPECT_EQ(deleteButtons(), 0);
    // The viewer, account 1, becomes the owner while the page is open. The button must appear
    // without reopening the page, and is waited for because the change may reach it later.
    serverBecomes(settingsGuildJson(R"(["manageServer"])", "1"));
    ASSERT_TRUE(waitUntil([&] { return deleteButtons() == 1; }));
}

} // namespace

} // namespace tarvolin
