// The invite dialog: the first code, terms and "New code", failures, copying, and revoking a
// replaced code nobody took.

#include "servers_fixture.h"

#include "ui/servers/invite_dialog.h"

#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

namespace tarvolin {

namespace {

const QByteArray kInvites = "/api/v1/guilds/10/invites";

// A successful answer to the invite POST, carrying the given code and the viewer as inviter.
FakeReply code(const QByteArray &code)
{
    return FakeReply::json(200, R"({"code":")" + code + R"(","inviter_id":"1"})");
}

} // namespace

class InviteDialogs : public ServersFixture
{
protected:
    // The viewer owns the server and holds the invite right, so a refusal in these tests comes
    // from a scripted answer.
    InviteDialogs()
    {
        readyWith(serverJson("1", R"("invite")"));
        window.show();
    }

    // The dialog once its first code came or failed.
    std::unique_ptr<InviteDialog> opened(std::optional<QString> channel = std::nullopt)
    {
        // Opening the dialog asks for the first code by itself, so its answer must be scripted
        // before this helper is called.
        auto dialog = std::make_unique<InviteDialog>(*store, "10", std::move(channel), &window);
        dialog->open();
        // Either outcome ends the wait: success leaves an invite with "New code" disabled, and
        // failure leaves no invite with the button enabled for a retry.
        waitUntil([&] { return dialog->newCodeButton()->isEnabled() || dialog->invite(); });
        return dialog;
    }

    // Presses "New code" and waits for the outcome. The terms must differ from those of the shown
    // code, or the button is disabled and the click does nothing.
    void makeNew(InviteDialog &dialog)
    {
        const qsizetype before = backend.requestsTo("POST", kInvites).size();
        dialog.newCodeButton()->click();
        EXPECT_TRUE(waitUntil([&] { return backend.requestsTo("POST", kInvites).size() > before; }));
        // The backend sees the request before the dialog has the answer, hence a second wait. It
        // ends on an error or on a code other than "abc", which the tests use as the first code.
        waitUntil([&] { return !dialog.errorText().isEmpty() || (dialog.invite() && dialog.invite()->code != "abc"); });
    }

    QWidget window;
};

TEST_F(InviteDialogs, FirstCodeIsAWeekWithoutLimit)
{
    backend.once("POST", kInvites, code("abc"));
    auto dialog = opened();
    ASSERT_TRUE(dialog->invite());
    EXPECT_EQ(dialog->codeBox()->text(), QStringLiteral("abc"));
    // 604800 is 7 × 24 × 3600, one week in seconds, and max_uses 0 means no limit. A second code
    // on the same terms would gain nothing, so the button is disabled.
    EXPECT_EQ(backend.requestsTo("POST", kInvites).at(0).body, R"({"ttl_seconds":604800,"max_uses":0})");
    EXPECT_FALSE(dialog->newCodeButton()->isEnabled());
    EXPECT_EQ(dialog->hintText(), L10n::of().inviteHint());
}

TEST_F(InviteDialogs, ChannelGoesWithTheCode)
{
    backend.once("POST", kInvites, code("abc"));
    auto dialog = opened(QStringLiteral("103"));
    // channel_id is added only when the dialog was opened for a channel; the body in the test
    // above has no such key.
    EXPECT_EQ(backend.requestsTo("POST", kInvites).at(0).body,
              R"({"ttl_seconds":604800,"max_uses":0,"channel_id":"103"})");
}

TEST_F(InviteDialogs, TermsOfTheShownCodeDisableNewCode)
{
    backend.once("POST", kInvites, code("abc"));
    auto dialog = opened();
    dialog->chooseLifetime(86400);
    EXPECT_TRUE(dialog->newCodeButton()->isEnabled());
    // Going back to the week disables the button again, so the choice is compared with the terms
    // of the shown code instead of merely noting that something was touched.
    dialog->chooseLifetime(604800);
    EXPECT_FALSE(dialog->newCodeButton()->isEnabled());
    dialog->chooseUses(5);
    EXPECT_TRUE(dialog->newCodeButton()->isEnabled());
}

TEST_F(InviteDialogs, NeverAndNoLimitSendZero)
{
    // One-time answers are used up in order: "abc" for the first code, then "def" for the new one.
    // The new code's terms become the ones compared against, which disables the button at the end.
    backend.once("POST", kInvites, code("abc"));
    backend.once("POST", kInvites, code("def"));
    auto dialog = opened();
    dialog->chooseLifetime(0);
    dialog->chooseUses(25);
    makeNew(*dialog);
    EXPECT_EQ(backend.requestsTo("POST", kInvites).at(1).body, R"({"ttl_seconds":0,"max_uses":25})");
    EXPECT_EQ(dialog->codeBox()->text(), QStringLiteral("def"));
    EXPECT_FALSE(dialog->newCodeButton()->isEnabled());
}

// Without a code there is nothing to copy and finish() rejects. "New code" stays enabled although
// the terms were not changed, as it is the way to try again.
TEST_F(InviteDialogs, FailedFirstCodeLeavesNothingToTake)
{
    backend.once("POST", kInvites, FakeReply::json(403, R"({"error":"missing_permissions"})"));
    auto dialog = opened();
    EXPECT_FALSE(dialog->invite());
    EXPECT_TRUE(dialog->codeBox()->text().isEmpty());
    EXPECT_FALSE(dialog->copyButton()->isEnabled());
    EXPECT_TRUE(dialog->newCodeButton()->isEnabled());
    EXPECT_NE(dialog->hintText(), L10n::of().inviteHint());
    dialog->finish();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// A failed replacement must not cost the user the working code. "abc" stays shown and can be
// copied, finish() accepts with it, and it is not revoked, since no new code took its place.
TEST_F(InviteDialogs, FailedSecondCodeKeepsTheFirst)
{
    backend.once("POST", kInvites, code("abc"));
    backend.once("POST", kInvites, FakeReply::json(403, R"({"error":"missing_permissions"})"));
    auto dialog = opened();
    dialog->chooseUses(1);
    makeNew(*dialog);
    EXPECT_EQ(dialog->codeBox()->text(), QStringLiteral("abc"));
    EXPECT_TRUE(dialog->copyButton()->isEnabled());
    EXPECT_FALSE(dialog->errorText().isEmpty());
    EXPECT_EQ(dialog->hintText(), dialog->errorText());
    EXPECT_TRUE(dialog->newCodeButton()->isEnabled());
    dialog->finish();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->invite()->code, QStringLiteral("abc"));
    EXPECT_TRUE(backend.requestsTo("DELETE", "/api/v1/invites/abc").isEmpty());
}

TEST_F(InviteDialogs, CopyTakesTheBareCode)
{
    backend.once("POST", kInvites, code("abc"));
    auto dialog = opened();
    dialog->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
}

namespace {

// How the user may have taken the shown code. Selecting the text counts as well, because it can
// then be copied without the Copy button.
enum class Taken { Nothing, Copied, Selected };

struct ReplaceCase
{
    const char *name;
    Taken taken;
    bool revoked;
};

// A code that may already have been passed on must keep working, so only the untouched one is
// revoked when its replacement arrives.
const ReplaceCase kReplaces[] = {
    {"unused_code_is_revoked", Taken::Nothing, true},
    {"copied_code_stays", Taken::Copied, false},
    {"selected_code_stays", Taken::Selected, false},
};

} // namespace

class InviteReplace : public InviteDialogs, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(InviteReplace, RevokesOnlyACodeNobodyTook)
{
    backend.once("POST", kInvites, code("abc"));
    backend.once("POST", kInvites, code("def"));
    backend.on("DELETE", "/api/v1/invites/abc", FakeReply::raw(204));
    auto dialog = opened();
    if (GetParam().taken == Taken::Copied)
        dialog->copy();
    if (GetParam().taken == Taken::Selected)
        dialog->codeBox()->selectAll();
    // Half an hour instead of the first code's week, which enables "New code" for makeNew().
    dialog->chooseLifetime(1800);
    makeNew(*dialog);
    EXPECT_EQ(dialog->codeBox()->text(), QStringLiteral("def"));
    if (GetParam().revoked) {
        EXPECT_TRUE(waitUntil([&] { return !backend.requestsTo("DELETE", "/api/v1/invites/abc").isEmpty(); }));
    } else {
        // A request that must not happen cannot be waited for, so the pending work gets time to
        // run before the check that no DELETE arrived.
        settle();
        EXPECT_TRUE(backend.requestsTo("DELETE", "/api/v1/invites/abc").isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Invite, InviteReplace, testing::ValuesIn(kReplaces), CaseName());

} // namespace tarvolin
