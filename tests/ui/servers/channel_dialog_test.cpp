// Creating a channel: the request body by kind, category and privacy, and the dialog around it.

#include "servers_fixture.h"

#include "ui/servers/channel_dialog.h"

#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

// Checks how a channel is created, from the JSON that NewChannel::body() builds to the dialog that
// sends it. The table compares bodies byte for byte, so the order of keys and a key left out count
// as much as the values. The dialog tests go through open(), which readies the store, scripts the
// server's answers and shows the dialog over a window. They then choose, type or run save() and
// read the outcome from the widgets and the recorded POST requests.
struct BodyCase
{
    const char *name;
    NewChannel channel;
    QByteArray body;
};

// Names are trimmed, "  news  " to "news". Without a parent the key is left out, not sent as null,
// and a category drops the parent it was given. "see" is always sent, but stays empty unless the
// channel is private, even when roles 12 and 11 are ticked.
const BodyCase kBodies[] = {
    {"text_in_a_category", {ChannelKind::Text, "  news  ", "100", false, {}},
     R"({"kind":"text","name":"news","parent_id":"100","private":false,"see":[]})"},
    {"voice_in_a_category", {ChannelKind::Voice, "talk", "100", false, {}},
     R"({"kind":"voice","name":"talk","parent_id":"100","private":false,"see":[]})"},
    {"category_never_has_a_parent", {ChannelKind::Category, "group", "100", false, {}},
     R"({"kind":"category","name":"group","private":false,"see":[]})"},
    {"no_category", {ChannelKind::Text, "free", std::nullopt, false, {}},
     R"({"kind":"text","name":"free","private":false,"see":[]})"},
    {"private_off_drops_ticked_roles", {ChannelKind::Text, "x", std::nullopt, false, {"12", "11"}},
     R"({"kind":"text","name":"x","private":false,"see":[]})"},
    {"private_with_roles_in_tick_order", {ChannelKind::Text, "x", std::nullopt, true, {"12", "11"}},
     R"({"kind":"text","name":"x","private":true,"see":["12","11"]})"},
    {"private_for_the_owner_alone", {ChannelKind::Voice, "x", std::nullopt, true, {}},
     R"({"kind":"voice","name":"x","private":true,"see":[]})"},
};

} // namespace

class ChannelBodies : public testing::TestWithParam<BodyCase> {};

TEST_P(ChannelBodies, CarryWhatTheKindTakes)
{
    EXPECT_EQ(GetParam().channel.body().toJson(), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(Create, ChannelBodies, testing::ValuesIn(kBodies), CaseName());

class ChannelDialogs : public ServersFixture
{
protected:
    // The server's JSON feeds both the store and the scripted answers. Without a parent the dialog
    // starts on no category, and its kind always starts as text.
    void open(const QByteArray &server, std::optional<QString> parent = std::nullopt)
    {
        readyWith(server);
        scriptWrites(server);
        window.show();
        dialog = std::make_unique<ChannelDialog>(*store, "10", std::move(parent), ChannelKind::Text, &window);
        // QDialog::open() returns at once, so the test can go on working with the dialog while it
        // is up.
        dialog->open();
    }

    QWidget window;
    // Declared after the window so that it is destroyed first. The other way round, the window
    // would delete the dialog as its child and this pointer would delete it again.
    std::unique_ptr<ChannelDialog> dialog;
};

TEST_F(ChannelDialogs, FromACategoryHeaderStartsOnIt)
{
    open(serverJson("1", R"("manageChannels")"), QStringLiteral("100"));
    ASSERT_NE(dialog->categoryBox(), nullptr);
    // Index 0 is the entry for no category, so category 100 stands at 1.
    EXPECT_EQ(dialog->categoryBox()->currentIndex(), 1);
    EXPECT_EQ(dialog->categoryBox()->itemText(0), L10n::of().noCategory());
    // A category takes no parent, so the box is hidden but keeps its choice: back on voice, the
    // parent is still 100.
    dialog->chooseKind(ChannelKind::Category);
    EXPECT_FALSE(dialog->categoryBox()->isVisibleTo(dialog.get()));
    dialog->chooseKind(ChannelKind::Voice);
    EXPECT_TRUE(dialog->categoryBox()->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->chosen().parentId, QStringLiteral("100"));
}

TEST_F(ChannelDialogs, ServerWithoutCategoriesShowsNoChoice)
{
    // The last argument leaves the server with a single text channel. With no category to offer,
    // the box is not made at all, so it is null and not merely hidden.
    open(serverJson("1", R"("manageChannels")", channelJson("101", "text", 0)));
    EXPECT_EQ(dialog->categoryBox(), nullptr);
}

TEST_F(ChannelDialogs, WhoSeesItShowsOnlyWhilePrivate)
{
    open(serverJson("1", R"("manageChannels")"));
    EXPECT_FALSE(dialog->rolesBlock()->isVisibleTo(dialog.get()));
    dialog->setPrivate(true);
    EXPECT_TRUE(dialog->rolesBlock()->isVisibleTo(dialog.get()));
    dialog->toggleRole("12");
    dialog->toggleRole("11");
    // The second toggle takes 12 off again, which leaves 11 alone.
    dialog->toggleRole("12");
    EXPECT_EQ(dialog->chosen().see, QStringList{"11"});
}

TEST_F(ChannelDialogs, EnterTwiceSendsOneRequestAndCloses)
{
    open(serverJson("1", R"("manageChannels")"));
    QTest::keyClicks(dialog->nameField(), "  lobby ");
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    // This second Enter comes before the wait for the first one's answer, and it must not create a
    // second channel.
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
    const QList<FakeRequest> sent = backend.requestsTo("POST", "/api/v1/guilds/10/channels");
    ASSERT_EQ(sent.size(), 1);
    // The dialog was opened without a parent, so the body has no parent_id, and the typed name
    // arrives trimmed.
    EXPECT_EQ(sent[0].body, R"({"kind":"text","name":"lobby","private":false,"see":[]})");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ChannelDialogs, BlankNameSendsNothing)
{
    open(serverJson("1", R"("manageChannels")"));
    dialog->nameField()->setText("   ");
    runTask(dialog->save());
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/guilds/10/channels").isEmpty());
    // A blank name is passed over quietly: no request and no error text either.
    EXPECT_TRUE(dialog->errorText().isEmpty());
}

TEST_F(ChannelDialogs, RefusalShowsUnderTheNameAndKeepsTheInput)
{
    open(serverJson("1", R"("manageChannels")"));
    // Scripted after open(), which sets the usual answers for writes; this refusal is meant for
    // the one save below.
    backend.once("POST", "/api/v1/guilds/10/channels", FakeReply::json(403, R"({"error":"missing_permissions"})"));
    dialog->nameField()->setText("lobby");
    runTask(dialog->save());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->errorText().isEmpty());
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("lobby"));
    // The button has to come back after a refusal, or the user could not try again with the name
    // that was kept.
    EXPECT_TRUE(dialog->createButton()->isEnabled());
}

TEST_F(ChannelDialogs, NameStopsAtAHundred)
{
    open(serverJson("1", R"("manageChannels")"));
    // The limit holds for text set from code as well as typed: 120 letters are cut to 100.
    dialog->nameField()->setText(QString(120, u'n'));
    EXPECT_EQ(dialog->nameField()->text().size(), 100);
}

} // namespace tarvolin
