// Text from outside that looks like markup shows as the characters it holds, on every surface
// that shows it: the tooltips of painted views and of widgets, the labels of panes and dialogs.
// (Painted rows and cards draw their text as text and need no row here.)
// (Any label left to Qt's format guess fails whichever test shows it: support/label_format_watch.h.)
#include "shell_fixture.h"

#include "api/json_value.h"
#include "state/store/place.h"

#include "ui/chat/hover_toolbar.h"
#include "ui/chat/pins_dialog.h"
#include "ui/chat/request_bar.h"
#include "ui/common/plain_tooltip.h"
#include "ui/messages/forward_dialog.h"
#include "ui/shell/add_server_dialog.h"
#include "ui/shell/rail.h"
#include "ui/shell/shell_body.h"
#include "ui/sidebars/channel_sidebar.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <functional>

namespace tarvolin {

namespace {

// Rich text would show "Bold", an image from a file and "&"; plain text shows every character.
const QString kMarkup = QStringLiteral("<b>Bold</b> <img src='missing.png'> &amp;");
const QByteArray kWire = kMarkup.toUtf8();   // needs no escape inside a JSON string

// What a reader sees of `text` shown in `format`, with Qt's guess for Qt::AutoText.
QString seen(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QStringList labelsSeen(const QWidget &root)
{
    QStringList texts;
    for (const QLabel *label : root.findChildren<QLabel *>())
        texts << seen(label->text(), label->textFormat());
    return texts;
}

// The tooltip a resting pointer raises at `point` of `viewport`, as it reads.
QString tipSeen(QWidget *viewport, QPoint point)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, point, viewport->mapToGlobal(point));
    QCoreApplication::sendEvent(viewport, &help);
    return seen(QToolTip::text());
}

QByteArray named(QByteArray json, const QByteArray &name)
{
    const qsizetype at = json.indexOf(R"("name":")");
    const qsizetype end = json.indexOf('"', at + 8);
    return json.replace(at + 8, end - at - 8, name);
}

// Person 2 as a member, with a display name in markup.
QByteArray markupMember()
{
    return R"({"account_id":"2","username":"two","display_name":")" + kWire + R"(","role_ids":[]})";
}

// Server 10 named in markup, its text channel 101 and voice channel 103 too, with person 2 (whose
// display name is markup) in the voice channel and in the direct conversation 300.
QByteArray markupReady()
{
    const QByteArray me = shellMember("1", "Me");
    QByteArray guild = shellGuild("10", {named(shellChannel("101", "text", 0), kWire),
                                         named(shellChannel("103", "voice", 1), kWire)});
    guild = named(guild, kWire);
    guild.chop(1);
    guild += R"(,"voice_states":[{"guild_id":"10","account_id":"2","channel_id":"103"}]})";
    return R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
           R"("guilds":[)" + guild + R"(],"private_channels":[{"id":"300","kind":"direct","last_message_id":"900",)"
           R"("members":[)" + me + "," + markupMember() + R"(]}],"relationships":[]})";
}

// A pinned message of 101 by the markup author, with a markup sticker and file name.
QByteArray markupMessage()
{
    return R"({"id":"700","channel_id":"101","author_id":"2","author_name":")" + kWire
           + R"(","created_at":"2026-05-01T10:00:00Z","content":")" + kWire + R"(","pinned":true,)"
           R"("sticker":{"id":"s1","name":")" + kWire + R"(","url":"https://cdn.example.com/s1"},)"
           R"("attachments":[{"id":"a","filename":")" + kWire + R"(","content_type":"application/pdf",)"
           R"("url":"https://cdn.example.com/plan.pdf","size":10}]})";
}

class OutsideText : public ShellFixture
{
protected:
    void SetUp() override
    {
        backend.on("GET", "/api/v1/guilds/10/members",
                   FakeReply::json(200, "[" + shellMember("1", "Me") + "," + markupMember() + "]"));
        backend.on("GET", "/api/v1/channels/101/pins", FakeReply::json(200, "[" + markupMessage() + "]"));
        backend.on("GET", "/api/v1/invites/abc",
                   FakeReply::json(200, R"({"guild_id":"77","guild_name":")" + kWire + R"(","guild_about":")" + kWire
                                            + R"(","member_count":12})"));
        start(1200, false);
        backend.gateway().dispatch("READY", markupReady());
        ASSERT_TRUE(waitUntil([&] { return shell->workspace().loaded(); }));
    }

    Workspace &store() const { return shell->workspace(); }
};

struct Surface
{
    const char *name;
    // Brings the surface up and gives every text its reader sees there.
    std::function<QStringList(Workspace &, Shell &)> read;
    qsizetype shown;   // how many of them hold the markup whole
};

const Surface kSurfaces[] = {
    {"rail_server_tooltip", [](Workspace &, Shell &shell) {
         Rail &rail = *shell.body().rail();
         return QStringList{tipSeen(rail.viewport(), rail.itemRect(1).center())};
     }, 1},
    {"sidebar_voice_person_tooltip", [](Workspace &store, Shell &shell) {
         store.place().openGuild(QStringLiteral("10"));
         const QString person = QStringLiteral("2");
         auto *sidebar = qobject_cast<ChannelSidebar *>(shell.body().sidebar());
         if (!sidebar || !waitUntil([&] { return sidebar->list()->find(SidebarRow::Kind::Person, person) >= 0; }))
             return QStringList();
         SidebarList &list = *sidebar->list();
         return QStringList{tipSeen(list.viewport(), list.rowRect(list.find(SidebarRow::Kind::Person, person)).center())};
     }, 1},
    {"pins_dialog_author_sticker_and_file", [](Workspace &store, Shell &) {
         store.place().openGuild(QStringLiteral("10"));
         store.place().openChannel(QStringLiteral("101"));
         PinsDialog pins(store, *store.place().channel(), false, {});
         pins.show();
         return waitUntil([&] { return pins.state() == u"list"; }) ? labelsSeen(pins) : QStringList();
     }, 3},
    {"forward_dialog_author_line_and_its_tooltip", [](Workspace &store, Shell &) {
         ForwardDialog dialog(store, Message::fromJson(JsonValue::parse(markupMessage())), true);
         dialog.show();
         QStringList texts = labelsSeen(dialog);
         for (const QLabel *label : dialog.findChildren<QLabel *>())
             texts << seen(label->toolTip());
         return texts;
     }, 3},
    {"message_toolbar_reaction_tooltip", [](Workspace &, Shell &) {
         HoverToolbar bar;
         bar.show(QStringList{kMarkup}, true, true, false);
         QStringList texts;
         for (const QToolButton *button : bar.findChildren<QToolButton *>())
             texts << seen(button->toolTip()).remove(QStringLiteral("React with "));
         return texts;
     }, 1},
    {"invite_card_name_and_about", [](Workspace &store, Shell &) {
         AddServerDialog dialog(store, true);
         dialog.show();
         dialog.field()->setText(QStringLiteral("abc"));
         QTest::mouseClick(dialog.find(), Qt::LeftButton);
         return waitUntil([&] { return dialog.preview().has_value(); }) ? labelsSeen(dialog) : QStringList();
     }, 2},
    {"message_request_bar", [](Workspace &store, Shell &) {
         RequestBar bar(store, QStringLiteral("300"), kMarkup);
         bar.show();
         return labelsSeen(bar);
     }, 1},
};

class OutsideTextOn : public OutsideText, public testing::WithParamInterface<Surface> {};

TEST_P(OutsideTextOn, ShowsAsTheCharactersItHolds)
{
    const QStringList texts = GetParam().read(store(), *shell);
    EXPECT_EQ(texts.filter(kMarkup).size(), GetParam().shown) << texts.join(u" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(OutsideText, OutsideTextOn, testing::ValuesIn(kSurfaces), CaseName());

struct TipCase
{
    const char *name;
    QString text;
};

const TipCase kTips[] = {
    {"plain", QStringLiteral("general")},
    {"a_tag", QStringLiteral("<img src=\"/dev/zero\">")},
    {"bold_and_entities", kMarkup},
    {"a_tag_after_a_line", QStringLiteral("first line\n<b>second</b>")},
    {"an_ampersand_alone", QStringLiteral("Tom & Jerry")},
    {"empty", QString()},
};

class PlainToolTips : public testing::TestWithParam<TipCase> {};

TEST_P(PlainToolTips, ReadAsTheirCharacters)
{
    const QString &text = GetParam().text;
    const QString tip = plainToolTip(text);
    EXPECT_EQ(seen(tip).simplified(), text.simplified());
    // Text that Qt would show as plain stays as it is.
    if (!Qt::mightBeRichText(text)) {
        EXPECT_EQ(tip, text);
    }
}

INSTANTIATE_TEST_SUITE_P(OutsideText, PlainToolTips, testing::ValuesIn(kTips), CaseName());

}  // namespace

} // namespace tarvolin
