// The profile card over a real store: what the own card and the cards of others show, the actions
// each relation allows, the roles of the open server, where the card opens at each window width,
// and the status controls with what they send.
#include "state/workspace_fixture.h"

#include "support/async.h"

#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/nav_row.h"
#include "ui/games/common_games.h"
#include "ui/profiles/dm_profile.h"
#include "ui/profiles/full_profile.h"
#include "ui/profiles/open_profile.h"
#include "ui/profiles/profile_card.h"
#include "ui/profiles/profile_cover.h"
#include "ui/profiles/profile_head.h"
#include "ui/profiles/role_tags.h"
#include "ui/profiles/status_controls.h"
#include "ui/profiles/status_line_dialog.h"

#include "support/named_cases.h"
#include "support/scoped_time_zone.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// Conversations with 2 (a friend), 3 (blocked), 4 (asking to be a friend) and 5 (nobody yet);
// server 10 owned by 9, where 2 holds the role Mods.
QByteArray peopleReady(const QByteArray &myStatus = "online")
{
    // The three fragments hold top-level members without the outer braces, so they can be joined
    // with commas and handed to readyJson as one piece of text. Account 5 appears among the
    // conversations but in no relationship, and that absence is what makes it the stranger.
    const QByteArray conversations =
        R"("private_channels":[)" + conversationJson("300", "900", kMe + "," + memberJson("2", "Two")) + ","
        + conversationJson("301", "800", kMe + "," + memberJson("3", "Three")) + ","
        + conversationJson("302", "700", kMe + "," + memberJson("4", "Four")) + ","
        + conversationJson("303", "600", kMe + "," + memberJson("5", "Five")) + "]";
    const QByteArray relationships =
        R"("relationships":[{"account_id":"2","username":"two","display_name":"Two","kind":"friend"},)"
        R"({"account_id":"3","username":"three","display_name":"Three","kind":"blocked"},)"
        R"({"account_id":"4","username":"four","display_name":"Four","kind":"incoming"}])";
    // Account 2 is the one with an emoji, a text and an activity at once, and account 5 the one on
    // a phone. Accounts 3 and 4 get no presence entry.
    const QByteArray presences =
        R"("presences":[{"account_id":"2","status":"online","custom_status":{"emoji":"🎲","text":"rolling"},)"
        R"("activity":"Chess"},{"account_id":"5","status":"online","mobile":true}])";
    QByteArray ready = readyJson({guildJson("10", {channelJson("101", "text", 1)},
                                            R"("roles":[{"id":"71","name":"Mods","position":1,"permissions":[],"color":16711680},)"
                                            R"({"id":"10","name":"everyone","position":2,"permissions":[],"everyone":true}])")},
                                 conversations + "," + relationships + "," + presences);
    // A plain text replacement that depends on the closing brace: it hits a status that is the
    // last member of its object. The presences above have a comma after "online" and so stay as
    // they are. With "invisible" the account object ends in a status of "invisible", the text
    // "away" and the activity "Go". If the pattern matched nothing, the payload would pass through
    // unchanged without an error.
    ready.replace(R"("status":"online"})", R"("status":")" + myStatus + R"(","custom_status":{"text":"away"},"activity":"Go"})");
    return ready;
}

class ProfileCardTest : public WorkspaceFixture
{
protected:
    ProfileCardTest()
    {
        // The people branch has to come first, since those lookups are GET requests too and would
        // otherwise get the empty array. Other GET requests receive an empty list and the
        // remaining methods an empty 204, so a test registers just the replies it cares about. The
        // record here has no shared servers, no shared friends and no showcase.
        backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.path.startsWith("/api/v1/people/"))
                return FakeReply::json(200, R"({"created_at":"2025-01-01T00:00:00Z","mutual_guilds":[],)"
                                            R"("mutual_friends":[],"bio":"Hello there","cover":"#1F4B45","frame":"crown"})");
            if (request.method == "GET")
                return FakeReply::json(200, "[]");
            return FakeReply::raw(204);
        });
        // Well above the 600 pixels from which a card floats, so tests that keep this size get the
        // layer and not the sheet.
        window.resize(1000, 700);
    }

    // Builds a card without callbacks or a parent. The caller owns it, so a pointer to one of its
    // children is good only while the returned object lives.
    std::unique_ptr<ProfileCard> cardOf(const QString &accountId)
    {
        auto card = std::make_unique<ProfileCard>(*store, accountId, CardInputs{});
        // The card is never shown here, so no window gives it a size; it takes the one it asks
        // for.
        card->resize(card->sizeHint());
        return card;
    }

    // Every text the card shows, in no particular order.
    static QStringList textsOf(const QWidget &card)
    {
        // findChildren walks the whole tree below the card and does not look at visibility. A text
        // therefore counts as present as soon as a widget holds it, and as absent when no such
        // widget was built.
        QStringList texts;
        // A rich text label returns its markup from text(), so it is turned into plain text first;
        // otherwise a comparison with the words a user reads would fail.
        for (const QLabel *label : card.findChildren<QLabel *>())
            texts << (label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                          : label->text());
        for (const ElidedLabel *label : card.findChildren<ElidedLabel *>())
            texts << label->text();
        for (const QPushButton *button : card.findChildren<QPushButton *>())
            texts << button->text();
        for (const NavRow *row : card.findChildren<NavRow *>())
            texts << row->look().label;
        for (const RoleTags *tags : card.findChildren<RoleTags *>())
            texts << tags->labels();
        return texts;
    }

    // The argument is a piece of JSON without braces, placed after the display name. With
    // "status":"idle" the answer ends in "display_name":"Me","status":"idle"}. It must not be
    // empty, because the text before it already ends in a comma.
    void meAnswers(const QByteArray &presence)
    {
        backend.on("PUT", "/api/v1/me/presence",
                   FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me",)" + presence + "}"));
    }

    // Owns the widgets that tests create with it as parent and do not delete, such as full
    // profiles. As a member of this class it is destroyed before the members of the base fixture.
    QWidget window;
};

// Account 1 is the signed-in one. Its custom text and its activity come from peopleReady and
// appear joined in one line, "away · Playing Go", while a friend's card has the activity as a text
// of its own.
TEST_F(ProfileCardTest, OwnCardShowsTheOwnControlsAndAnInvisibleStatus)
{
    ready(peopleReady("invisible"));
    const auto card = cardOf("1");
    const QStringList texts = textsOf(*card);
    EXPECT_TRUE(texts.contains("Invisible"));
    EXPECT_TRUE(texts.contains("You look offline, but everything works"));
    EXPECT_TRUE(texts.contains("away · Playing Go"));
    EXPECT_TRUE(texts.contains("Copy username"));
    EXPECT_TRUE(texts.contains("@me"));
    // "Edit profile" is missing because cardOf passes no onEdit callback; the other three are
    // actions toward another person.
    for (const char *absent : {"Message", "Add a friend", "Friends", "Edit profile"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(absent))) << absent;
    // The own card asks the server nothing about what it shares with itself.
    EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/people/1").isEmpty());
}

TEST_F(ProfileCardTest, OwnCardOffersEditOnlyWhenGivenAndClosesFirst)
{
    ready(peopleReady());
    QStringList order;
    // Both callbacks write to the same list, so its content shows which ran, how often and in what
    // order.
    ProfileCard card(*store, "1", {.onEdit = [&] { order << "edit"; }, .close = [&] { order << "close"; }});
    NavRow *edit = nullptr;
    for (NavRow *row : card.findChildren<NavRow *>()) {
        if (row->look().label == "Edit profile")
            edit = row;
    }
    ASSERT_NE(edit, nullptr);
    // Sizing and showing the card lays out its rows. The click below aims at the centre of the
    // row's rectangle, which needs real geometry.
    card.resize(card.sizeHint());
    card.show();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    // Comparing the whole list also rules out a second call of either callback.
    EXPECT_EQ(order, (QStringList{"close", "edit"}));
}

// One person seen from the signed-in account. The texts are compared as whole entries and with
// case, so "Friends" is not satisfied by "0 shared servers · 0 shared friends".
struct RelationCardCase
{
    // GoogleTest takes letters, digits and underscores in parameter names and wants them unique
    // within a suite, which rules out spaces here.
    const char *name;
    const char *accountId;
    QStringList shown;
    QStringList hidden;
};

// The three rows differ in the relation and the presence that peopleReady gives them. The friend's
// emoji and text are joined as "🎲 rolling"; the mobile flag of account 5 turns "Online" into
// "Online on mobile"; the blocked person loses even "Message".
const RelationCardCase kRelationCards[] = {
    {"friend", "2", {"Message", "Friends", "🎲 rolling", "Playing Chess", "Online"}, {"You blocked them", "Add a friend"}},
    {"blocked", "3", {"You blocked them"}, {"Message", "Friends", "Add a friend"}},
    {"stranger_on_a_phone", "5", {"Message", "Online on mobile", "Add a friend"}, {"Friends", "You blocked them"}},
};

class RelationCards : public ProfileCardTest, public testing::WithParamInterface<RelationCardCase> {};

// The texts are read right after the card is built, with no wait for the shared record, so what a
// row expects has to come from the ready payload.
TEST_P(RelationCards, ShowTheActionsTheRelationAllows)
{
    ready(peopleReady());
    const auto card = cardOf(QString::fromUtf8(GetParam().accountId));
    const QStringList texts = textsOf(*card);
    for (const QString &text : GetParam().shown)
        EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join('|').toStdString();
    for (const QString &text : GetParam().hidden)
        EXPECT_FALSE(texts.contains(text)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Profiles, RelationCards, testing::ValuesIn(kRelationCards), CaseName());

// Account 4 has the relation "incoming", so it is neither a friend nor a stranger. The "Accept"
// check uses filter, which matches part of a text, so one entry containing the word is enough, and
// two would fail.
TEST_F(ProfileCardTest, AFriendRequestToAnswerOffersTheFriendButton)
{
    ready(peopleReady());
    // The temporary card lives until the end of this statement, and textsOf returns copies of the
    // strings, so the list stays usable after the card is gone.
    const QStringList texts = textsOf(*cardOf("4"));
    EXPECT_TRUE(texts.contains("Message"));
    EXPECT_FALSE(texts.contains("Friends"));
    // The friend button of a request that came in answers it.
    EXPECT_EQ(texts.filter(QStringLiteral("Accept")).size(), 1) << texts.join('|').toStdString();
}

// The bio, the cover and the shared counts arrive with the answer to the people request, so the
// test must wait for that answer before it looks at any of them.
TEST_F(ProfileCardTest, LookAndCountsArriveWithWhatIsShared)
{
    ready(peopleReady());
    const auto card = cardOf("2");
    // The bio is the signal to wait for: it is not in the ready payload, so once it shows, the
    // record has reached the card.
    ASSERT_TRUE(waitUntil([&] { return textsOf(*card).contains("Hello there"); }));
    const QStringList texts = textsOf(*card);
    EXPECT_TRUE(texts.contains("About me"));
    // Both counts are the lengths of the empty lists in the fallback record.
    EXPECT_TRUE(texts.contains("0 shared servers · 0 shared friends"));
    const ProfileHead *head = card->findChild<ProfileHead *>();
    ASSERT_NE(head, nullptr);
    // The fallback's cover "#1F4B45" split into its red, green and blue bytes.
    EXPECT_EQ(head->cover()->fillShown(), QColor(0x1F, 0x4B, 0x45));
    // Pins the height in pixels once the record has been applied, so a change to the layout of the
    // head has to change this number too.
    EXPECT_EQ(head->height(), 141);
}

TEST_F(ProfileCardTest, RolesShowOnlyInAServerWithTheOwnerFirst)
{
    ready(peopleReady());
    // Account 2 holds role 71, which peopleReady names "Mods". Account 9 owns the server and holds
    // no role, so its card can show nothing but the owner label.
    backend.on("GET", "/api/v1/guilds/10/members",
               FakeReply::json(200, "[" + kMe + "," + memberJson("2", "Two", R"(["71"])") + ","
                                        + memberJson("9", "Boss") + "]"));
    // The members must be in the store before the cards below are built, because their texts are
    // read at once. runTask finishes the load before the next line.
    runTask(store->servers().loadMembers(QStringLiteral("10"), true));
    // The members are already loaded at this point, so the missing roles come from the place that
    // is open and not from missing data.
    store->place().openHome();
    EXPECT_FALSE(textsOf(*cardOf("2")).contains("Roles"));   // home: no server open
    store->place().openGuild("10");
    const QStringList two = textsOf(*cardOf("2"));
    EXPECT_TRUE(two.contains("Roles"));
    EXPECT_TRUE(two.contains("Mods"));
    // The role flagged as everyone exists in the server but is not listed, since it would tell
    // nothing about a person.
    EXPECT_FALSE(two.contains("everyone"));
    EXPECT_FALSE(two.contains("Server owner"));
    // Kept in a variable, unlike the cards above, because the tags pointer taken from it must stay
    // valid for the checks that follow.
    const auto boss = cardOf("9");
    const RoleTags *tags = boss->findChild<RoleTags *>();
    ASSERT_NE(tags, nullptr);
    // The exact list: the label for ownership comes without any role being held.
    EXPECT_EQ(tags->labels(), QStringList{"Server owner"});
}

// Tests both sides of the limit: 600 pixels still gives the floating layer and 599 gives a dialog.
// The function returns a plain widget pointer, so the cast tells which of the two was made.
TEST_F(ProfileCardTest, OpensFloatingFrom600WideAndAsASheetBelow)
{
    ready(peopleReady());
    window.resize(600, 500);
    // Shown before the anchor is computed, because the anchor is passed in global coordinates and
    // mapToGlobal depends on where the window stands.
    window.show();
    // The anchor covers 580 to 590 in a window 600 wide, so there is no room for the card on its
    // right. Its left edge is expected at 580 - 8 - 340 = 232, in window coordinates, while its
    // top stays at the anchor's 10.
    QWidget *floating = openProfileCard(&window, QRect(window.mapToGlobal(QPoint(580, 10)), QSize(10, 10)), *store,
                                        "2", {});
    auto *layer = qobject_cast<ProfileCardLayer *>(floating);
    ASSERT_NE(layer, nullptr);
    // Too close to the right edge: the card goes left of its anchor, level with its top.
    EXPECT_EQ(layer->cardRect().topLeft(), QPoint(580 - 8 - 340, 10));
    // The window is used again for the sheet, so the first layer has to go before that.
    delete layer;

    window.resize(599, 500);
    // The sheet is opened with an empty anchor, since it is not placed beside anything.
    QWidget *sheet = openProfileCard(&window, {}, *store, "2", {});
    EXPECT_NE(qobject_cast<QDialog *>(sheet), nullptr);
    delete sheet;

    // Here 404 is an account id that the ready payload does not contain. For a person the store
    // does not know, no widget is made and the caller gets null.
    EXPECT_EQ(openProfileCard(&window, {}, *store, "404", {}), nullptr);
}

// The layer reaches past the card itself, so it receives presses that land beside the card and
// takes them as a wish to close.
TEST_F(ProfileCardTest, APressBesideTheCardClosesIt)
{
    ready(peopleReady());
    window.show();
    // A QPointer becomes null when its widget is deleted, which lets the last line ask about the
    // layer without touching freed memory.
    QPointer<QWidget> layer = openProfileCard(&window, QRect(window.mapToGlobal(QPoint(10, 10)), QSize(40, 40)),
                                              *store, "2", {});
    ASSERT_TRUE(layer);
    // The card is anchored near the top left corner of a window of 1000 by 700, so this point in
    // the lower right lies outside it but still on the layer.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(900, 650));
    // No event loop runs between the click and the check, so a deletion asked for with deleteLater
    // would still be waiting. This call carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(layer.isNull());
}

// Escape takes the card off the window at once, so the next click reaches what lies under it
// even before the layer is deleted.
TEST_F(ProfileCardTest, EscapeTakesTheCardOffTheWindowAtOnce)
{
    ready(peopleReady());
    window.show();
    QPointer<QWidget> layer = openProfileCard(&window, QRect(window.mapToGlobal(QPoint(10, 10)), QSize(40, 40)),
                                              *store, "2", {});
    ASSERT_TRUE(layer);
    // Five pixels in from the bottom right corner, at (995, 695), far from the card.
    const QPoint beside(window.width() - 5, window.height() - 5);
    // First proves that the layer does cover this point; without it, the check after Escape could
    // pass for the wrong reason.
    ASSERT_EQ(window.childAt(beside), layer.data());
    QTest::keyClick(layer, Qt::Key_Escape);
    // Either outcome is fine at this moment: the layer is already deleted, or it is hidden and
    // waits for its deletion.
    EXPECT_TRUE(!layer || layer->isHidden());
    // childAt skips hidden widgets. This runs before the deferred deletions are delivered, so it
    // is the hiding alone that has to free the point.
    EXPECT_NE(window.childAt(beside), layer.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(layer.isNull());
}

TEST_F(ProfileCardTest, StatusMenuSendsTheChosenStatusWithTheRestKept)
{
    ready(peopleReady());
    // The answer carries just the new status. What was kept is checked on the request body, not on
    // the store.
    meAnswers(R"("status":"idle")");
    window.show();
    // Lives on the stack and is destroyed before the window it is installed on, which is the safe
    // order for a child object.
    QVBoxLayout column(&window);
    addStatusControls(*store, &column, &window);
    // value(0) gives null for an empty list, where an index would assert, so the next line can
    // report a missing row properly.
    NavRow *row = window.findChildren<NavRow *>().value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->look().label, "Online");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    StatusMenu *menu = window.findChild<StatusMenu *>();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (const NavRow *item : menu->findChildren<NavRow *>())
        items << item->look().label;
    // The order matters beyond appearance: the next step picks the second item by its index and
    // relies on it being "Idle".
    EXPECT_EQ(items, (QStringList{"Online", "Idle", "Do not disturb", "Invisible"}));
    NavRow *idle = menu->findChildren<NavRow *>()[1];
    QTest::mouseClick(idle, Qt::LeftButton, {}, idle->rect().center());
    ASSERT_TRUE(waitUntil([&] { return store->account().me().status == PresenceStatus::Idle; }));
    const QList<FakeRequest> sent = backend.requestsTo("PUT", "/api/v1/me/presence");
    ASSERT_EQ(sent.size(), 1);
    // The text and the activity from peopleReady travel along with the new status. A body without
    // them is what the dialog sends to clear them, as the cases of kSaves show, so a status change
    // has to repeat them.
    EXPECT_EQ(sent[0].body, R"({"status":"idle","custom_status":{"text":"away"},"activity":"Go"})");
}

// One save of the status dialog: the three field values, the chosen expiry and the exact request
// body. The strings are UTF-8 and go through fromUtf8 because some hold emoji.
struct SaveCase
{
    const char *name;
    const char *emoji;
    const char *text;
    const char *playing;
    StatusClear clear;
    // Passed to save(). When true, the field values and the expiry are ignored and the status is
    // sent alone, as in the row with "raid" and "Chess".
    bool clearButton;
    const char *sent;
};

// Local time in the dialog: 2026-03-10 23:59 in Berlin.
const SaveCase kSaves[] = {
    {"all_empty_sends_the_status_alone", "", "", "", StatusClear::Never, false, R"({"status":"online"})"},
    {"clear_ignores_the_fields", "🎮", "raid", "Chess", StatusClear::Hours4, true, R"({"status":"online"})"},
    {"playing_alone_has_no_expiry", "", "  ", "  Chess ", StatusClear::Minutes30, false,
     R"({"status":"online","activity":"Chess"})"},
    {"emoji_alone_is_a_status", " 🎮 ", "", "", StatusClear::Never, false,
     R"({"status":"online","custom_status":{"emoji":"🎮"}})"},
    {"today_a_minute_before_midnight", "", " raid ", "", StatusClear::Today, false,
     R"({"status":"online","custom_status":{"text":"raid","expires_at":"2026-03-10T23:00:00.000Z"}})"},
};

class StatusLineSaves : public ProfileCardTest, public testing::WithParamInterface<SaveCase> {};

// Fields are trimmed, and one left with nothing but spaces counts as empty and is left out of the
// body. The expiry belongs to the custom status: with "Chess" alone, a choice of 30 minutes sends
// no expires_at.
TEST_P(StatusLineSaves, SendWhatTheFieldsHoldTrimmed)
{
    // Must come before the date is parsed, since a text without an offset is read as local time,
    // and must last through the save. Berlin is one hour ahead of UTC on this day, so the coming
    // local midnight, 2026-03-11 00:00, is sent as 2026-03-10T23:00:00.000Z.
    const ScopedTimeZone berlin("Europe/Berlin");
    const SaveCase &c = GetParam();
    ready(peopleReady());
    meAnswers(R"("status":"online")");
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T23:59:00"), Qt::ISODate);
    // The dialog gets its time from this function, so the expiry does not depend on when the test
    // runs.
    QPointer<StatusLineDialog> dialog = new StatusLineDialog(*store, &window, [now] { return now; });
    // The fields have no other handle here, so the test relies on the order in which they are
    // found: emoji, text, activity. The count guards the indexes.
    auto fields = dialog->findChildren<QLineEdit *>();
    ASSERT_EQ(fields.size(), 3);
    // The dialog opens with what the account holds.
    EXPECT_EQ(fields[1]->text(), "away");
    EXPECT_EQ(fields[2]->text(), "Go");
    EXPECT_EQ(dialog->clearAfter(), StatusClear::Never);
    fields[0]->setText(QString::fromUtf8(c.emoji));
    fields[1]->setText(QString::fromUtf8(c.text));
    fields[2]->setText(QString::fromUtf8(c.playing));
    dialog->chooseClear(c.clear);
    // Starts the request without waiting for it, so the test polls the backend before it reads the
    // body.
    dialog->save(c.clearButton);
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/me/presence").isEmpty(); }));
    EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/me/presence")[0].body, QByteArray(c.sent));
    // Closed once saved.
    EXPECT_TRUE(waitUntil([&] { return dialog && dialog->result() == QDialog::Accepted; }));
    // If the dialog has deleted itself by now, the pointer is null and this does nothing.
    delete dialog;
}

INSTANTIATE_TEST_SUITE_P(Profiles, StatusLineSaves, testing::ValuesIn(kSaves), CaseName());

TEST_F(ProfileCardTest, StatusLineFieldsRefuseInputPastTheirLimits)
{
    ready(peopleReady());
    StatusLineDialog dialog(*store, &window);
    auto fields = dialog.findChildren<QLineEdit *>();
    ASSERT_EQ(fields.size(), 3);
    // One character past the limit, set in one go: 129 go in and 128 stay. The activity below has
    // its own limit, 64 out of 65.
    fields[1]->setText(QString(129, u'a'));
    EXPECT_EQ(fields[1]->text().size(), 128);
    fields[2]->setText(QString(65, u'b'));
    EXPECT_EQ(fields[2]->text().size(), 64);
}

TEST_F(ProfileCardTest, AFailedSaveKeepsTheDialogOpenWithItsInput)
{
    ready(peopleReady());
    // The refusal must reach the dialog as a failed save, which is a different path from a request
    // that is still running.
    backend.on("PUT", "/api/v1/me/presence", FakeReply::json(400, R"({"error":"invalid"})"));
    StatusLineDialog dialog(*store, &window);
    auto fields = dialog.findChildren<QLineEdit *>();
    // Differs from the stored "away", so the last check can tell kept input from a field that was
    // reset to the account's value.
    fields[1]->setText(QStringLiteral("new"));
    dialog.save(false);
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/me/presence").isEmpty(); }));
    QPushButton *save = nullptr;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == "Save")
            save = button;
    }
    ASSERT_NE(save, nullptr);
    // The button becoming usable again marks the end of the failed save. Checking earlier would
    // prove little, because a dialog with a request under way is still open as well.
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
    // QDialog::Accepted is 1 and a dialog starts at 0, so the failed save has not accepted it.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(fields[1]->text(), "new");
}

TEST_F(ProfileCardTest, SidePanelFollowsTheOpenConversationAndAsksAgainForANewPerson)
{
    ready(peopleReady());
    // Gives account 3 one shared server and an empty bio, unlike the fallback record used for
    // account 2, so the panel's content shows whose record it holds.
    backend.on("GET", "/api/v1/people/3",
               FakeReply::json(200, R"({"created_at":"2025-01-01T00:00:00Z","mutual_guilds":[{"id":"10","name":"S"}],)"
                                    R"("mutual_friends":[],"bio":""})"));
    // Conversation 300 is the one with account 2. It is opened first because the panel takes its
    // person from the open place.
    store->place().openPlace(QStringLiteral("300"));
    DmProfile panel(*store);
    EXPECT_EQ(panel.accountId(), "2");
    ASSERT_TRUE(waitUntil([&] { return textsOf(panel).contains("Hello there"); }));
    QStringList texts = textsOf(panel);
    EXPECT_TRUE(texts.contains("About me"));
    EXPECT_TRUE(texts.contains("Mutual servers"));
    EXPECT_TRUE(texts.contains("Member since"));
    // filter matches part of a text, so a longer caption containing these words would fail here
    // too.
    EXPECT_FALSE(texts.filter(QStringLiteral("Add a friend")).size());   // a friend already

    // Conversation 301 is with account 3. The existing panel has to follow without being built
    // again.
    store->place().openPlace(QStringLiteral("301"));
    ASSERT_TRUE(waitUntil([&] { return panel.accountId() == "3" && textsOf(panel).contains("Mutual servers"); }));
    // Moving to the new person asks for the record exactly once.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/people/3").size(), 1);
    texts = textsOf(panel);
    EXPECT_FALSE(texts.contains("About me"));   // an empty bio
    EXPECT_FALSE(texts.contains("Hello there"));
    EXPECT_TRUE(texts.contains("1"));           // one mutual server
}

// A request for a tab and the position it should get in the tab bar. The tab is a plain int, which
// lets a row pass a value that no constant names.
struct TabCase
{
    const char *name;
    int tab;
    bool showcase;
    int index;
};

// The showcase, when there is one, takes position 0 and pushes the others up by one: servers 1 and
// friends 2 with it, servers 0 and friends 1 without it. Asking for the first tab gives 0 either
// way, and so does the unknown 7.
const TabCase kTabs[] = {
    {"first_with_showcase", full_profile::First, true, 0},
    {"friends_with_showcase", full_profile::SharedFriends, true, 2},
    {"servers_with_showcase", full_profile::SharedServers, true, 1},
    {"first_without_showcase", full_profile::First, false, 0},
    {"friends_without_showcase", full_profile::SharedFriends, false, 1},
    {"servers_without_showcase", full_profile::SharedServers, false, 0},
    {"unknown_value_opens_the_first", 7, true, 0},
};

class FullProfileTabs : public testing::TestWithParam<TabCase> {};

TEST_P(FullProfileTabs, OpenTheTabAsked)
{
    const TabCase &c = GetParam();
    EXPECT_EQ(full_profile::firstTabIndex(c.tab, c.showcase), c.index);
}

INSTANTIATE_TEST_SUITE_P(Profiles, FullProfileTabs, testing::ValuesIn(kTabs), CaseName());

// Exactly one shared server and one shared friend, so the counts in the tab labels are 1. The
// showcase lists are empty, but the presence of the object is enough for the showcase tab.
const QByteArray kSharedWithAll =
    R"({"created_at":"2025-01-01T00:00:00Z","mutual_guilds":[{"id":"10","name":"Crew"}],)"
    R"("mutual_friends":[{"account_id":"4","username":"four","display_name":"Four"}],)"
    R"("showcase":{"playing":[],"wanted":[],"show_online":false}})";

// Sends the ready payload from the constructor, so its tests must not do so again. Replies they
// register afterwards still count, because the record is requested when a profile opens.
class FullProfileTest : public ProfileCardTest
{
protected:
    FullProfileTest() { ready(peopleReady()); }

    // An unknown id gives an empty Member instead of a failure, so a wrong id shows up later as an
    // empty profile.
    Member personOf(const QString &accountId) const { return store->people().person(accountId).value_or(Member{}); }

    static QStringList tabLabels(const FullProfile &profile)
    {
        QStringList labels;
        // tabs() is null until the record has arrived, and stays null if it fails. The condition
        // then ends the loop at once and the list is empty.
        for (int i = 0; profile.tabs() && i < profile.tabs()->count(); ++i)
            labels << profile.tabs()->tabText(i);
        return labels;
    }

    // A closed or replaced dialog can remain a child of the window until it is deleted, so hidden
    // ones are left out of the count.
    QList<FullProfile *> openProfiles() const
    {
        QList<FullProfile *> open;
        for (FullProfile *profile : window.findChildren<FullProfile *>()) {
            if (profile->isVisible())
                open << profile;
        }
        return open;
    }
};

TEST_F(FullProfileTest, TabsFollowTheSharedRecordAndOpenOnTheOneAsked)
{
    backend.on("GET", "/api/v1/people/2", FakeReply::json(200, kSharedWithAll));
    // The null argument is the voice engine, whose absence is checked at the end.
    FullProfile profile(*store, personOf("2"), nullptr, full_profile::SharedFriends);
    ASSERT_TRUE(waitUntil([&] { return profile.tabs() != nullptr; }));
    EXPECT_EQ(tabLabels(profile), (QStringList{"Showcase", "Shared servers — 1", "Shared friends — 1"}));
    // Shared friends come third here: showcase 0, servers 1, friends 2.
    EXPECT_EQ(profile.tabs()->currentIndex(), 2);
    const QStringList texts = textsOf(profile);
    EXPECT_TRUE(texts.contains("Message"));
    EXPECT_TRUE(texts.contains("Member since"));
    // No voice engine: no call to start.
    for (const IconAction *action : profile.findChildren<IconAction *>())
        EXPECT_NE(action->toolTip(), u"Start a call");
}

// Uses the fallback record, which has no showcase and empty lists. The two tabs remain with a
// count of 0, and the servers tab moves to position 0.
TEST_F(FullProfileTest, WithoutAShowcaseTwoTabsAndNoneShared)
{
    FullProfile profile(*store, personOf("2"), nullptr, full_profile::SharedServers);
    ASSERT_TRUE(waitUntil([&] { return profile.tabs() != nullptr; }));
    EXPECT_EQ(tabLabels(profile), (QStringList{"Shared servers — 0", "Shared friends — 0"}));
    EXPECT_EQ(profile.tabs()->currentIndex(), 0);
    EXPECT_TRUE(textsOf(profile).contains("No shared servers"));
}

TEST_F(FullProfileTest, ABlockedPersonOffersNothingToDo)
{
    FullProfile profile(*store, personOf("3"), nullptr, full_profile::First);
    // The record still loads for a blocked person. Waiting for it means the missing actions are
    // not just late.
    ASSERT_TRUE(waitUntil([&] { return profile.tabs() != nullptr; }));
    const QStringList texts = textsOf(profile);
    for (const char *absent : {"Message", "Add a friend"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(FullProfileTest, GamesInCommonStandBesideAnyoneNotBlocked)
{
    // Both people get the same record, so the relation is what separates them in the two halves of
    // this test.
    for (const QByteArray id : {"2", "3"})
        backend.on("GET", "/api/v1/people/" + id, FakeReply::json(200, kSharedWithAll));
    backend.on("GET", "/api/v1/me/games", FakeReply::json(200, R"({"items":[{"game_id":"7","minutes_total":90}]})"));
    backend.on("GET", "/api/v1/accounts/2/games/common", FakeReply::json(200, R"({"items":[{"game_id":"7"}]})"));
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[{"id":"7","titles":{"en":"Night Raid"}}]})"));
    FullProfile profile(*store, personOf("2"), nullptr, full_profile::First);
    ASSERT_TRUE(waitUntil([&] {
        const CommonGames *games = profile.findChild<CommonGames *>();
        return games && games->loaded();
    }));
    EXPECT_EQ(profile.findChild<CommonGames *>()->focused(), "7");
    FullProfile blocked(*store, personOf("3"), nullptr, full_profile::First);
    // Once the tabs exist the blocked profile has been filled in, so a missing games block is its
    // final state.
    ASSERT_TRUE(waitUntil([&] { return blocked.tabs() != nullptr; }));
    EXPECT_EQ(blocked.findChild<CommonGames *>(), nullptr);
}

TEST_F(FullProfileTest, AFailedRecordSaysSoAndKeepsWhatTheStoreKnows)
{
    backend.on("GET", "/api/v1/people/5", FakeReply::json(500, "{}"));
    FullProfile profile(*store, personOf("5"), nullptr, full_profile::First);
    // The failure text is the signal that the request has ended; until then missing tabs would say
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return textsOf(profile).contains(L10n::of().showcaseDidntLoad()); }));
    EXPECT_EQ(profile.tabs(), nullptr);
    const QStringList texts = textsOf(profile);
    // The username is known from the ready payload, while the date of joining comes with the
    // record and so cannot be shown.
    EXPECT_TRUE(texts.contains("@five"));
    EXPECT_FALSE(texts.contains("Member since"));
}

TEST_F(FullProfileTest, StacksBelow720Wide)
{
    FullProfile profile(*store, personOf("2"), nullptr, full_profile::First);
    // Qt holds back the resize event of a hidden widget until it is shown, so the profile must be
    // visible for the layout to follow the sizes below.
    profile.show();
    // Crosses the limit in both directions: stacked at 719, side by side at 720, then stacked
    // again at 500.
    for (const auto &[width, stacked] : {std::pair{719, true}, std::pair{720, false}, std::pair{500, true}}) {
        profile.resize(width, 560);
        EXPECT_EQ(profile.isStacked(), stacked) << width;
    }
}

TEST_F(FullProfileTest, ASharedFriendReplacesTheDialog)
{
    backend.on("GET", "/api/v1/people/2", FakeReply::json(200, kSharedWithAll));
    window.show();
    openFullProfile(&window, *store, personOf("2"), nullptr, full_profile::SharedFriends);
    ASSERT_TRUE(waitUntil([&] { return openProfiles().size() == 1 && openProfiles()[0]->tabs(); }));
    NavRow *four = nullptr;
    // The row is the one shared friend of kSharedWithAll, found by its label inside the tab the
    // profile was opened on.
    for (NavRow *row : openProfiles()[0]->findChildren<NavRow *>()) {
        if (row->look().label == "Four")
            four = row;
    }
    ASSERT_NE(four, nullptr);
    QTest::mouseClick(four, Qt::LeftButton, {}, four->rect().center());
    // Asks for one visible profile with the name of the new person. This fails both when the first
    // dialog stays open beneath and when it merely closes.
    ASSERT_TRUE(waitUntil([&] {
        const QList<FullProfile *> open = openProfiles();
        return open.size() == 1 && open[0]->accessibleName() == L10n::of().profileOf("Four");
    }));
}

TEST_F(FullProfileTest, TheSidePanelsCountsOpenTheirTabs)
{
    backend.on("GET", "/api/v1/people/2", FakeReply::json(200, kSharedWithAll));
    window.show();
    store->place().openPlace(QStringLiteral("300"));
    // Owned by the window, so the test does not delete it, and the profile it opens is found among
    // the window's children.
    auto *panel = new DmProfile(*store, &window);
    panel->show();
    QAbstractButton *friends = nullptr;
    // The rows with counts appear after the record has arrived, so the search is repeated on each
    // poll. The accessible name includes the count, which makes it the loaded row.
    ASSERT_TRUE(waitUntil([&] {
        for (QAbstractButton *row : panel->findChildren<QAbstractButton *>()) {
            if (row->accessibleName() == u"Mutual friends 1")
                friends = row;
        }
        return friends != nullptr;
    }));
    friends->click();
    ASSERT_TRUE(waitUntil([&] { return openProfiles().size() == 1 && openProfiles()[0]->tabs(); }));
    EXPECT_EQ(openProfiles()[0]->tabs()->tabText(openProfiles()[0]->tabs()->currentIndex()), u"Shared friends — 1");
}

TEST_F(FullProfileTest, TheCardOpensItAfterClosing)
{
    window.show();
    bool closed = false;
    // The close callback just sets a flag, so the card itself stays alive and the window deletes
    // it in the end.
    auto *card = new ProfileCard(*store, "2", {.close = [&closed] { closed = true; }}, &window);
    card->show();
    ASSERT_TRUE(waitUntil([&] { return textsOf(*card).contains("0 shared servers · 0 shared friends"); }));
    QPushButton *open = nullptr;
    for (QPushButton *button : card->findChildren<QPushButton *>()) {
        if (button->text() == "Open profile")
            open = button;
    }
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_TRUE(closed);
    // Checked without waiting: the profile has to be open by the time click() returns.
    ASSERT_EQ(openProfiles().size(), 1);
    EXPECT_EQ(openProfiles()[0]->accessibleName(), L10n::of().profileOf("Two"));
}

}  // namespace

} // namespace tarvolin
