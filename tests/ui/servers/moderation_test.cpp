// The moderation and roles dialogs: what they send, when they close, and which roles can change.

#include "servers_fixture.h"

#include "ui/servers/limited_text_edit.h"
#include "ui/servers/moderation_dialog.h"
#include "ui/common/role_dot.h"
#include "ui/servers/roles_dialog.h"

#include "design_system/palette.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

// Checks the moderation and roles dialogs against a fake backend, from the input a user gives to
// the request body that goes out. A test first readies the server with readyWith(), scripts the
// replies it needs, then builds a dialog and runs its go() or save() to the end. The backend's
// record of requests shows what was sent, and the dialog's result or visibility shows whether it
// closed. The viewer is account 1 and the member acted on is account 5, so the owner id passed to
// serverJson() decides whether the viewer owns the server.
Member five(const QStringList &roles = {})
{
    Member member;
    member.accountId = QStringLiteral("5");
    member.displayName = QStringLiteral("Five");
    member.roleIds = roles;
    return member;
}

struct ModerationCase
{
    const char *name;
    MemberAct act;
    qint64 seconds;   // chosen; 0 keeps the dialog's start
    const char *reason;
    QByteArray method;
    QByteArray path;
    QByteArray body;
};

// Reasons are trimmed, and a blank one is still sent as an empty string, not left out. Only a
// timeout carries seconds: 3600 when nothing is chosen, 604800 for 7 × 24 hours. A ban goes to the
// server's bans, not under its members.
const ModerationCase kModerations[] = {
    {"timeout_starts_at_an_hour", MemberAct::Timeout, 0, "  spam  ", "PUT", "/api/v1/guilds/10/members/5/timeout",
     R"({"seconds":3600,"reason":"spam"})"},
    {"timeout_for_a_week", MemberAct::Timeout, 604800, "", "PUT", "/api/v1/guilds/10/members/5/timeout",
     R"({"seconds":604800,"reason":""})"},
    {"kick_with_blank_reason", MemberAct::Kick, 0, "   ", "POST", "/api/v1/guilds/10/members/5/kick",
     R"({"reason":""})"},
    {"ban_with_reason", MemberAct::Ban, 0, "raids", "PUT", "/api/v1/guilds/10/bans/5", R"({"reason":"raids"})"},
};

} // namespace

class Moderation : public ServersFixture, public testing::WithParamInterface<ModerationCase> {};

TEST_P(Moderation, SendsTheActAndClosesOnSuccess)
{
    const ModerationCase &c = GetParam();
    const QByteArray server = serverJson("1", R"("kickBan")");
    readyWith(server);
    scriptWrites(server);
    // The window is declared before the dialog so that it is destroyed after it; the other way
    // round, the parent would delete a child that lives on the stack.
    QWidget window;
    window.show();
    ModerationDialog dialog(*store, "10", five(), c.act, &window);
    if (c.seconds)
        dialog.chooseSeconds(c.seconds);
    dialog.reason()->edit()->setPlainText(QString::fromUtf8(c.reason));
    dialog.open();
    runTask(dialog.go());
    const QList<FakeRequest> sent = backend.requestsTo(c.method, c.path);
    // An assertion, since sent[0] below needs an entry. It also catches a request sent twice.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, c.body);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Dialog, Moderation, testing::ValuesIn(kModerations), CaseName());

class ModerationDialogs : public ServersFixture {};

TEST_F(ModerationDialogs, RefusalKeepsTheDialogOpenForAnotherTry)
{
    readyWith(serverJson("1", R"("kickBan")"));
    backend.on("POST", "/api/v1/guilds/10/members/5/kick", FakeReply::json(403, R"({"error":"missing_permissions"})"));
    QWidget window;
    window.show();
    ModerationDialog dialog(*store, "10", five(), MemberAct::Kick, &window);
    dialog.open();
    runTask(dialog.go());
    EXPECT_TRUE(dialog.isVisible());
    // The button must work again and show its own label, or the same dialog could not be used for
    // a second try.
    EXPECT_TRUE(dialog.actionButton()->isEnabled());
    EXPECT_EQ(dialog.actionButton()->text(), L10n::of().memberKick());
}

TEST_F(ModerationDialogs, ReasonStopsAtItsLimit)
{
    LimitedTextEdit field(512, 3);
    field.edit()->setPlainText(QString(600, u'a'));
    EXPECT_EQ(field.text().size(), 512);
    EXPECT_EQ(field.counterText(), QStringLiteral("512/512"));
    // A pair cut at the limit goes whole.
    field.edit()->setPlainText(QString(511, u'a') + QString::fromUtf8("😀"));
    // The emoji takes two UTF-16 units, so the text is 511 + 2 = 513 long. Cutting at 512 would
    // leave half a pair, so the field drops both halves and ends at 511.
    EXPECT_EQ(field.text().size(), 511);
}

TEST_F(ModerationDialogs, RolesBelowTheViewerAloneCanChange)
{
    // With account 9 as owner, the viewer's rights over roles come from rank alone: Mod at
    // position 1, where a lower position ranks higher.
    readyWith(serverJson("9", R"("manageRoles")"));
    loadMembers({memberJson("1", "Me", R"(["11"])")});
    RolesDialog dialog(*store, "10", five({"11", "99"}));
    // Neither "everyone" nor the unknown role 99 gets a row.
    ASSERT_EQ(dialog.rows().size(), 2);
    EXPECT_EQ(dialog.rows()[0]->text(), QStringLiteral("Mod"));
    EXPECT_TRUE(dialog.rows()[0]->isChecked());
    EXPECT_FALSE(dialog.rows()[0]->isEnabled());   // the viewer's own rank
    // Member sits at position 5, below the viewer's position 1.
    EXPECT_TRUE(dialog.rows()[1]->isEnabled());
}

TEST_F(ModerationDialogs, RolesSaveSendsTheWholeSet)
{
    const QByteArray server = serverJson("9", R"("manageRoles")");
    readyWith(server);
    scriptWrites(server);
    loadMembers({memberJson("1", "Me", R"(["11"])")});
    QWidget window;
    window.show();
    RolesDialog dialog(*store, "10", five({"11", "99"}), &window);
    dialog.open();
    dialog.rows()[1]->click();
    runTask(dialog.save());
    const QList<FakeRequest> sent = backend.requestsTo("PUT", "/api/v1/guilds/10/members/5/roles");
    ASSERT_EQ(sent.size(), 1);
    // Role 11, which the viewer may not change, and role 99, which has no row, both stay in the
    // set; the newly ticked 12 is added at the end.
    EXPECT_EQ(sent[0].body, R"({"role_ids":["11","99","12"]})");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ModerationDialogs, RolesCancelSendsNothing)
{
    readyWith(serverJson("1", R"("manageRoles")"));
    QWidget window;
    window.show();
    RolesDialog dialog(*store, "10", five(), &window);
    dialog.open();
    dialog.rows()[1]->click();
    labelled<QPushButton>(&dialog, L10n::of().cancel())->click();
    settle();
    EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/guilds/10/members/5/roles").isEmpty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ModerationDialogs, WithoutTheMemberListOnlyRolesBelowEveryoneCanChange)
{
    // No member list is loaded, so the viewer's roles are unknown and only "everyone" at position
    // 100 counts. Mod at 1 and Member at 5 both rank above that.
    readyWith(serverJson("9", R"("manageRoles")"));
    RolesDialog dialog(*store, "10", five());
    for (const QCheckBox *row : dialog.rows())
        EXPECT_FALSE(row->isEnabled()) << row->text().toStdString();
}

TEST_F(ModerationDialogs, RolesOfAServerWithoutRolesSendTheCurrentSet)
{
    const QByteArray bare = R"({"guild":{"id":"10","name":"Den","owner_id":"1"},"member_count":1,"permissions":["manageRoles"],"channels":[],"roles":[{"id":"10","name":"everyone","position":0,"everyone":true,"permissions":[]}]})";
    readyWith(bare);
    scriptWrites(bare);
    // Role 77 is not among the server's roles, yet saving must not take it from the member.
    RolesDialog dialog(*store, "10", five({"77"}));
    EXPECT_TRUE(dialog.rows().isEmpty());
    EXPECT_NE(labelled<QLabel>(&dialog, L10n::of().memberRolesBelow()), nullptr);
    runTask(dialog.save());
    const QList<FakeRequest> sent = backend.requestsTo("PUT", "/api/v1/guilds/10/members/5/roles");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, R"({"role_ids":["77"]})");
}

TEST_F(ModerationDialogs, RoleWithoutColourIsDrawnInTheBorderColour)
{
    Role plain;
    Role red;
    red.color = 0xff0000;
    const TarvolinPalette &palette = TarvolinPalette::dark();
    EXPECT_EQ(RoleDot::colourOf(plain, palette), palette.border);
    // The colour number is read as 0xRRGGBB, so 0xff0000 gives 255, 0, 0.
    EXPECT_EQ(RoleDot::colourOf(red, palette), QColor(255, 0, 0));
}

} // namespace tarvolin
