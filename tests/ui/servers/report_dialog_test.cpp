// The report dialog: the body for each kind, the details limit, and when "Send" can be pressed.

#include "servers_fixture.h"

#include "ui/servers/limited_text_edit.h"
#include "ui/servers/report_dialog.h"

#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace tarvolin {

namespace {

// Checks the report dialog against a fake backend: a reason must be chosen before anything is
// sent, and the ids in the target go into the body beside the kind. The table-driven test follows
// a report through to its accepted close, while the others stop at a missing reason, a refusal or
// the length limit. The expected bodies are compared as exact text, so the order of their keys
// counts too.
struct ReportCase
{
    const char *name;
    ReportKind kind;
    ReportDialog::Target target;
    const char *details;
    QByteArray body;
};

// Details are trimmed, and blank ones leave the comment key out altogether: "  rude  " becomes
// "rude", while "   " sends no comment.
const ReportCase kReports[] = {
    {"message_with_details", ReportKind::Message, {{"channel_id", "101"}, {"message_id", "500"}}, "  rude  ",
     R"({"kind":"message","channel_id":"101","message_id":"500","reason":"hate","comment":"rude"})"},
    {"account_without_details", ReportKind::Account, {{"account_id", "5"}}, "   ",
     R"({"kind":"account","account_id":"5","reason":"hate"})"},
    {"server", ReportKind::Guild, {{"guild_id", "10"}}, "",
     R"({"kind":"guild","guild_id":"10","reason":"hate"})"},
};

} // namespace

class Reports : public ServersFixture, public testing::WithParamInterface<ReportCase> {};

TEST_P(Reports, SendWhatIsReportedAndClose)
{
    const ReportCase &c = GetParam();
    readyWith(serverJson("9", ""));
    // A 204 has no body, and the dialog must take it as success all the same.
    backend.on("POST", "/api/v1/reports", FakeReply::raw(204));
    QWidget window;
    window.show();
    ReportDialog dialog(*store, c.kind, c.target, "Report", &window);
    dialog.open();
    dialog.choose("hate");
    dialog.details()->edit()->setPlainText(QString::fromUtf8(c.details));
    runTask(dialog.send());
    const QList<FakeRequest> sent = backend.requestsTo("POST", "/api/v1/reports");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, c.body);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Dialog, Reports, testing::ValuesIn(kReports), CaseName());

class ReportDialogs : public ServersFixture {};

TEST_F(ReportDialogs, SendWaitsForAReason)
{
    readyWith(serverJson("9", ""));
    ReportDialog dialog(*store, ReportKind::Guild, {{"guild_id", "10"}}, "Report");
    EXPECT_FALSE(dialog.sendButton()->isEnabled());
    // Calling send() directly goes round the disabled button, so this shows that send() itself
    // refuses to run without a reason.
    runTask(dialog.send());
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/reports").isEmpty());
    dialog.choose("spam");
    EXPECT_TRUE(dialog.sendButton()->isEnabled());
}

TEST_F(ReportDialogs, RefusalKeepsTheInput)
{
    readyWith(serverJson("9", ""));
    // A refusal must leave the dialog open with the reason and details as they were, so the user
    // can send again without retyping.
    backend.on("POST", "/api/v1/reports", FakeReply::json(429, R"({"error":"too_many_reports"})"));
    QWidget window;
    window.show();
    ReportDialog dialog(*store, ReportKind::Guild, {{"guild_id", "10"}}, "Report", &window);
    dialog.open();
    dialog.choose("spam");
    dialog.details()->edit()->setPlainText("more");
    runTask(dialog.send());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.reason(), QStringLiteral("spam"));
    EXPECT_EQ(dialog.details()->text(), QStringLiteral("more"));
    EXPECT_TRUE(dialog.sendButton()->isEnabled());
}

TEST_F(ReportDialogs, DetailsStopAtAThousand)
{
    readyWith(serverJson("9", ""));
    ReportDialog dialog(*store, ReportKind::Guild, {{"guild_id", "10"}}, "Report");
    // Text set by code is cut as well: 1200 characters go in and 1000 stay.
    dialog.details()->edit()->setPlainText(QString(1200, u'x'));
    EXPECT_EQ(dialog.details()->text().size(), 1000);
}

TEST_F(ReportDialogs, UnknownReasonReadsAsOther)
{
    EXPECT_EQ(ReportDialog::reasonName("spam"), L10n::of().reasonSpam());
    // A key outside the known list still gets a readable name.
    EXPECT_EQ(ReportDialog::reasonName("nonsense"), L10n::of().reasonOther());
    // Adding or removing a reason means changing this count.
    EXPECT_EQ(ReportDialog::reasons().size(), 9);
}

} // namespace tarvolin
