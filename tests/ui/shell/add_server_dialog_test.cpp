// The add-server dialog's look-up-then-join step over the fake backend: the invite card comes
// first, joining waits for the user's word, failures become one sentence and a closed dialog
// takes no result.
#include "shell_fixture.h"

#include "state/store/place.h"
#include "ui/servers/invite_join.h"
#include "ui/shell/add_server_dialog.h"

#include "support/named_cases.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

// Guild 77 is not yet one of the account's, so the card for this invite offers "Join".
const QByteArray kPreview =
    R"({"guild_id":"77","guild_name":"Night Raid","guild_about":"Weekly runs","member_count":12})";
// Guild 10 is already in the account, so the same card offers "Open server" and nothing has to be
// posted.
const QByteArray kOwnPreview = R"({"guild_id":"10","guild_name":"Server 10","member_count":3})";

class AddServerFixture : public ShellFixture
{
protected:
    // The shell has to be started first, because the dialog works on its workspace.
    void open()
    {
        start();
        dialog = std::make_unique<AddServerDialog>(shell->workspace(), true);
        dialog->show();
    }

    // Types the code and presses find, waiting until the step ends.
    void find(const QString &code)
    {
        dialog->field()->setText(code);
        QTest::mouseClick(dialog->find(), Qt::LeftButton);
        // The click marks the dialog busy before it returns, so this wait cannot end before the
        // look-up has begun. A failed assertion leaves only this helper, and the calling test goes
        // on.
        ASSERT_TRUE(waitUntil([&] { return !dialog->isBusy(); }));
    }

    // Counts the requests the backend has received, so 0 proves that nothing was sent. The path
    // goes without the "/api/v1" that backend.on() needs.
    qsizetype asked(const QByteArray &method, const QByteArray &path) const
    {
        return backend.requestsTo(method, "/api/v1" + path).size();
    }

    // As a member of the derived fixture it is destroyed before the base's members, so the dialog
    // goes before the shell whose workspace it uses.
    std::unique_ptr<AddServerDialog> dialog;
};

TEST_F(AddServerFixture, ShowsTheInviteThenJoinsOnlyWhenTold)
{
    backend.on("GET", "/api/v1/invites/abc", FakeReply::json(200, kPreview));
    backend.on("POST", "/api/v1/invites/abc", FakeReply::json(200, R"({"guild_id":"77"})"));
    // Joining ends inside guild 77, so the guild and its one text channel have replies ready too.
    backend.on("GET", "/api/v1/guilds/77", FakeReply::json(200, shellGuild("77", {shellChannel("771", "text", 0)})));
    backend.on("GET", "/api/v1/channels/771/messages", FakeReply::json(200, "[]"));
    open();
    // Only the path ending in "abc" has a reply, so the card appears only if the spaces are
    // trimmed and the code is cut out of the link.
    find(QStringLiteral("  https://tarvolin.example/invite/abc "));
    EXPECT_TRUE(dialog->showsInvite());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("cardName"))->text(), u"Night Raid");
    EXPECT_EQ(dialog->joinButton()->text(), u"Join");
    EXPECT_EQ(asked("POST", "/invites/abc"), 0);

    QTest::mouseClick(dialog->joinButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(asked("POST", "/invites/abc"), 1);
    EXPECT_EQ(shell->workspace().place().guildId(), u"77");
}

TEST_F(AddServerFixture, AServerTheAccountHasOpensWithoutJoining)
{
    backend.on("GET", "/api/v1/invites/own", FakeReply::json(200, kOwnPreview));
    open();
    find(QStringLiteral("own"));
    EXPECT_EQ(dialog->joinButton()->text(), u"Open server");
    QTest::mouseClick(dialog->joinButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(asked("POST", "/invites/own"), 0);
    EXPECT_EQ(shell->workspace().place().guildId(), u"10");
}

struct FailureCase
{
    const char *name;
    FakeReply lookUp;
    // Used only when the look-up succeeds; in the other rows the 500 is a filler that is never
    // requested.
    FakeReply join;
    // True when the look-up succeeds and the join fails. It decides whether join is pressed,
    // whether the invite must still be there and which label carries the sentence.
    bool previewStays;
    const char *sentence;
};

const FailureCase kFailures[] = {
    {"BadCode", FakeReply::json(404, R"({"error":"invite_invalid"})"), FakeReply::raw(500), false,
     "The invite is invalid or has expired."},
    {"Unreachable", FakeReply::hangUp(), FakeReply::raw(500), false,
     "Cannot reach the server. Check your connection."},
    {"BannedOnJoin", FakeReply::json(200, kPreview), FakeReply::json(403, R"({"error":"banned"})"),
     true, "You are banned from this server."},
};

class AddServerFailures : public AddServerFixture,
                          public testing::WithParamInterface<FailureCase> {};

TEST_P(AddServerFailures, EndAsOneSentenceWithTheDialogOpen)
{
    const FailureCase &row = GetParam();
    backend.on("GET", "/api/v1/invites/abc", row.lookUp);
    backend.on("POST", "/api/v1/invites/abc", row.join);
    open();
    find(QStringLiteral("abc"));
    if (row.previewStays) {
        QTest::mouseClick(dialog->joinButton(), Qt::LeftButton);
        // The wait asks for the error as well as the end of the busy state, so the checks below
        // see the finished join.
        ASSERT_TRUE(waitUntil([&] { return !dialog->isBusy() && !dialog->error().isEmpty(); }));
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->error(), QString::fromUtf8(row.sentence));
    EXPECT_EQ(dialog->showsInvite(), row.previewStays);
    EXPECT_EQ(dialog->preview().has_value(), row.previewStays);
    const char *shownIn = row.previewStays ? "inviteError" : "fieldError";
    // isVisibleTo() asks about the label within the dialog, so a label on the hidden one of the
    // two forms does not count.
    EXPECT_TRUE(dialog->findChild<QLabel *>(QString::fromLatin1(shownIn))->isVisibleTo(dialog.get()));
}

INSTANTIATE_TEST_SUITE_P(AddServer, AddServerFailures, testing::ValuesIn(kFailures), CaseName());

struct WidthCase
{
    const char *name;
    int window;
    int field;
};

// The field gets the window's width less 80, held between 200 and 380: 460 gives exactly 380, 400
// gives 320, 1200 is capped at 380, and 240 would give 160 but stops at 200.
const WidthCase kWidths[] = {
    {"Wide", 1200, 380},
    {"JustRoomFor380", 460, 380},
    {"Narrow", 400, 320},
    {"TooNarrowForTheLeast", 240, 200},
};

class AddServerWidths : public AddServerFixture, public testing::WithParamInterface<WidthCase> {};

TEST_P(AddServerWidths, TheFieldFollowsTheWindowUpTo380)
{
    const WidthCase &row = GetParam();
    start();
    QWidget window;
    window.resize(800, 600);
    window.show();
    // Declared after its parent window, so it is destroyed first and the window does not delete an
    // object on the stack.
    AddServerDialog over(shell->workspace(), true, &window);
    over.show();
    // The dialog is already shown at 800, where the field has room for 380, so the narrow rows
    // pass only if it follows a live resize.
    window.resize(row.window, 600);
    ASSERT_TRUE(waitUntil([&] { return over.field()->width() == row.field; }));
    EXPECT_EQ(over.field()->maximumWidth(), row.field);
    // Beside the field and the dialog's padding, a margin of the window is left on each side.
    if (row.field < 380 && row.field > 200) {
        // For the 400 row this allows a dialog at most 368 wide. Rows at either limit are left
        // out, since there the field no longer follows the window.
        EXPECT_TRUE(waitUntil([&] { return over.width() + 32 <= row.window; })) << over.width();
    }
}

INSTANTIATE_TEST_SUITE_P(AddServer, AddServerWidths, testing::ValuesIn(kWidths), CaseName());

TEST_F(AddServerFixture, BlankCodeDoesNothingAndBusyAsksOnce)
{
    backend.on("GET", "/api/v1/invites/bad", FakeReply::json(404, R"({"error":"invite_invalid"})"));
    // The delay keeps the look-up running while the busy state is checked below.
    backend.on("GET", "/api/v1/invites/abc", FakeReply::json(200, kPreview).delayed(150ms));
    open();
    find(QStringLiteral("bad"));
    const QString earlier = dialog->error();
    ASSERT_FALSE(earlier.isEmpty());
    dialog->field()->setText(QStringLiteral("   "));
    EXPECT_FALSE(dialog->find()->isEnabled());
    // The button is disabled, so go() is called directly: a blank code must return early and leave
    // the earlier error in place.
    runTask(dialog->go());
    EXPECT_EQ(dialog->error(), earlier);

    // While the look-up runs the form is busy; a second press sends nothing more.
    dialog->field()->setText(QStringLiteral("abc"));
    QTest::mouseClick(dialog->find(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_TRUE(dialog->error().isEmpty());
    EXPECT_FALSE(dialog->find()->isEnabled());
    EXPECT_FALSE(dialog->field()->isEnabled());
    // Again past the disabled button, so go() itself has to refuse a second run; the count of 1
    // below shows it did.
    runTask(dialog->go());
    ASSERT_TRUE(waitUntil([&] { return dialog->preview().has_value(); }));
    EXPECT_EQ(asked("GET", "/invites/abc"), 1);

    // "Enter another code" clears the invite and the error and returns to the form.
    QPushButton *another = dialog->inviteJoin()->anotherButton();
    ASSERT_TRUE(another);
    QTest::mouseClick(another, Qt::LeftButton);
    EXPECT_FALSE(dialog->showsInvite());
    EXPECT_FALSE(dialog->preview().has_value());
}

TEST_F(AddServerFixture, ClosingWhileALookUpRunsDropsItsResult)
{
    backend.on("GET", "/api/v1/invites/abc", FakeReply::json(200, kPreview).delayed(100ms));
    open();
    dialog->field()->setText(QStringLiteral("abc"));
    QTest::mouseClick(dialog->find(), Qt::LeftButton);
    // The request must have reached the backend before the dialog goes, or there would be nothing
    // to abandon.
    ASSERT_TRUE(waitUntil([&] { return asked("GET", "/invites/abc") == 1; }));
    dialog.reset();
    // The look-up is aborted with the dialog, and its end touches nothing.
    EXPECT_TRUE(waitUntil([&] { return backend.abandoned() == 1; }));
    // The condition is never true, so this simply runs the event loop for 250 ms, past the 100 ms
    // reply, giving a late result time to do harm. Its return value is of no interest.
    waitUntil([] { return false; }, 250);
}

TEST_F(AddServerFixture, AddServerFromTheShellOpensTheDialogOnTheRightForm)
{
    start();
    shell->addServer(true);
    // The shell makes this dialog itself as its own child, so the fixture's open() is not used and
    // its pointer stays empty.
    auto *shown = shell->findChild<AddServerDialog *>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->showsJoin());
    shown->close();
}

} // namespace

} // namespace tarvolin
