// Who reacted: the tip's summary line, who may take which reaction back, and the reactions
// dialog following the store over the fake backend.
#include "ui/reactions/reaction_people.h"
#include "ui/reactions/reaction_tip.h"
#include "ui/reactions/reactions_view.h"
#include "ui/common/modal_layer.h"

#include "api/detach.h"
#include "design_system/compositing.h"
#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/workspace_fixture.h"
#include "support/named_cases.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace tarvolin {

namespace {

// Spliced into the JSON of message 500 by openMessage. The order matters, since the dialog falls
// back to the first entry, 👍. So do the counts: one REACTION_REMOVE makes 🔥 disappear, while 👍
// needs two.
const QByteArray kReactions =
    R"("reactions":[{"emoji":"👍","count":2,"me":true},{"emoji":"🔥","count":1,"me":false}])";

// The username is the lowercased name and so differs from the display name; a line that printed
// the username would give "b reacted" instead of "B reacted".
Member person(const char *id, const char *name)
{
    return Member{.accountId = QString::fromLatin1(id), .username = QString(name).toLower(), .displayName = name};
}

class ReactionsFixture : public WorkspaceFixture
{
protected:
    // Server 10 with channel 101 open, holding message 500 (by Two) with two reactions; with
    // `manage` the account may manage messages there.
    void openMessage(bool manage, bool conversation = false)
    {
        // A copy, so that granting the right here leaves the shared kGuilds as it was for other
        // tests. The replacement matches literal text: if the first entry spelled its permissions
        // differently, replace() would change nothing and the right would not be granted.
        QByteArrayList guilds = kGuilds;
        if (manage)
            guilds[0].replace(R"("permissions":[])", R"("permissions":["manageMessages"])");
        // The answers are scripted before READY and before the place is opened, so that they are
        // waiting when the channel's messages are asked for.
        scriptLoads();
        const QByteArray channel = conversation ? "300" : "101";
        backend.on("GET", "/api/v1/channels/" + channel + "/messages",
                   FakeReply::json(200, "[" + messageJson("500", channel, "2", kReactions) + "]"));
        dispatch("READY", readyJson(guilds));
        if (conversation)
            store->place().openHome("300");
        else
            store->place().openGuild("10");
        // Messages arrive asynchronously, and first() below needs a list that is not empty.
        ASSERT_TRUE(waitUntil([&] { return !store->messages().messagesIn(channel).isEmpty(); }));
        message = store->messages().messagesIn(channel).first();
    }
    // Call it after openMessage, because the path takes its channel from `message`. The emoji goes
    // into the path as percent-encoded UTF-8, so 👍 becomes %F0%9F%91%8D. A second call for the
    // same emoji changes what the next fetch receives, which the test of taking a reaction back
    // relies on.
    void answerPeople(const QByteArray &emoji, const QByteArray &people)
    {
        backend.on("GET", "/api/v1/channels/" + message.channelId.toLatin1() + "/messages/500/reactions/"
                              + QUrl::toPercentEncoding(QString::fromUtf8(emoji)),
                   FakeReply::json(200, people));
    }

    // Filled by openMessage; until then it has no channel and no reactions.
    Message message;
};

struct LineCase
{
    const char *name;
    QList<Member> people;
    // The total, passed apart from the people because it may be larger than their list.
    qint64 count;
    const char16_t *english;
    const char16_t *russian;
};

// Id 1 is the account itself and turns into "You"; ids 6 to 9 go by the name given in the row. The
// remainder is the total less the names printed, not less the people listed: with four people and
// a count of 7, three names are printed and 7 - 3 = 4 more are announced. With nobody to name the
// line is empty.
const LineCase kLines[] = {
    {"the_account_alone", {person("1", "Me")}, 1, u"You reacted", u"Вы отреагировали"},
    {"someone_else_alone", {person("7", "B")}, 1, u"B reacted", u"Отреагировал(а): B"},
    {"the_account_keeps_its_place", {person("1", "Me"), person("7", "B")}, 2, u"You and B reacted",
     u"Вы и B отреагировали"},
    {"three_names", {person("7", "A"), person("8", "B"), person("9", "C")}, 3, u"A, B and C reacted",
     u"A, B и C отреагировали"},
    {"three_of_seven", {person("7", "A"), person("8", "B"), person("9", "C"), person("6", "D")}, 7,
     u"A, B, C and 4 more reacted", u"A, B, C и ещё 4 отреагировали"},
    // The store's name for a person wins over the one in the answer.
    {"the_stores_name_wins", {person("2", "Someone")}, 1, u"Two reacted", u"Отреагировал(а): Two"},
    {"nobody", {}, 0, u"", u""},
};

class ReactedLines : public ReactionsFixture, public testing::WithParamInterface<LineCase> {};

TEST_P(ReactedLines, NameUpToThreeAndCountTheRest)
{
    // The lines depend on the store as well as on the row: from it come which id is the account
    // and the name "Two" for id 2.
    ready();
    const LineCase &row = GetParam();
    EXPECT_EQ(reactedLine(lookupL10n(QLocale("en")), *store, row.people, row.count), QString::fromUtf16(row.english));
    EXPECT_EQ(reactedLine(lookupL10n(QLocale("ru")), *store, row.people, row.count), QString::fromUtf16(row.russian));
}

INSTANTIATE_TEST_SUITE_P(Reactions, ReactedLines, testing::ValuesIn(kLines), CaseName());

// `manage` grants manageMessages in server 10, and `conversation` puts the message in channel 300
// instead of 101. With both set the account holds the right, but not in the place where the
// message is.
struct RemovalCase
{
    const char *name;
    bool manage;
    bool conversation;
    const char *personId;
    RemoveOffer expected;
};

const RemovalCase kRemovals[] = {
    {"own_reaction_always", false, false, "1", RemoveOffer::Mine},
    {"own_reaction_in_a_conversation", false, true, "1", RemoveOffer::Mine},
    {"others_without_the_right", false, false, "2", RemoveOffer::None},
    {"others_with_manage_messages", true, false, "2", RemoveOffer::Others},
    // The right in the open server means nothing in a conversation.
    {"others_in_a_conversation_never", true, true, "2", RemoveOffer::None},
};

class ReactionRemovals : public ReactionsFixture, public testing::WithParamInterface<RemovalCase> {};

TEST_P(ReactionRemovals, FollowTheRightsOfThePlace)
{
    const RemovalCase &row = GetParam();
    openMessage(row.manage, row.conversation);
    // openMessage has left the conversation open. After this switch the open place grants the
    // right, so an offer judged by the open place would be Others; None is expected because the
    // message's own channel decides.
    if (row.conversation && row.manage)
        store->place().openGuild("10");   // a server with the right is open, the message is not in it
    EXPECT_EQ(removeOffer(*store, message, row.personId), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Reactions, ReactionRemovals, testing::ValuesIn(kRemovals), CaseName());

// The view takes the wanted key as an optional. 🔥 is among the message's reactions and is kept; 😀
// is not, so the view falls back to the first key, as it does when no key is given. value_or("")
// turns a missing key into an ordinary failed comparison.
TEST_F(ReactionsFixture, OpensOnTheChosenKeyElseTheFirst)
{
    openMessage(false);
    answerPeople("👍", "[" + kMe + "]");
    answerPeople("🔥", "[" + memberJson("2", "Two") + "]");
    ReactionsView chosen(*store, message, {}, QStringLiteral("🔥"), false);
    EXPECT_EQ(chosen.current().value_or(""), "🔥");
    ReactionsView gone(*store, message, {}, QStringLiteral("😀"), true);
    EXPECT_EQ(gone.current().value_or(""), "👍");
    ReactionsView plain(*store, message, {}, std::nullopt, false);
    EXPECT_EQ(plain.current().value_or(""), "👍");
    // Fatal on a mismatch, because the next line indexes the first tab.
    ASSERT_EQ(plain.tabs().size(), 2);
    EXPECT_TRUE(plain.tabs()[0]->isChecked());
}

// Follows the whole round trip: the click sends the DELETE, the server's event changes the store,
// and the change makes the view fetch the people again. The list is expected to shrink after the
// event, not on the strength of the click.
TEST_F(ReactionsFixture, TakingBackTheOwnReactionFetchesTheListAgain)
{
    openMessage(false);
    answerPeople("👍", "[" + kMe + "," + memberJson("2", "Two") + "]");
    ReactionsView view(*store, message, {}, QStringLiteral("👍"), false);
    ASSERT_TRUE(waitUntil([&] { return view.rows().size() == 2; }));
    // The account lacks manageMessages here, so its own row has a button and the row of account 2
    // has none.
    ASSERT_NE(view.removeButtonOf("1"), nullptr);
    EXPECT_EQ(view.removeButtonOf("1")->toolTip(), "Remove my reaction");
    EXPECT_EQ(view.removeButtonOf("2"), nullptr);

    // The path ends in the id of the person whose reaction is taken back, here the account's own
    // id 1.
    backend.on("DELETE", "/api/v1/channels/101/messages/500/reactions/" + QUrl::toPercentEncoding("👍") + "/1",
               FakeReply::raw(204));
    view.removeButtonOf("1")->click();
    ASSERT_TRUE(backend.waitForRequests(backend.requests().size() + 1));
    // The shorter list has to be in place before the event below, since the event starts the fetch
    // that must find one person.
    answerPeople("👍", "[" + memberJson("2", "Two") + "]");
    // Counted just before the event, so that `asked + 1` measures the fetch caused by the event
    // and leaves out the one made when the view opened.
    const qsizetype asked = backend.requestsTo("GET", "/api/v1/channels/101/messages/500/reactions/"
                                                          + QUrl::toPercentEncoding("👍")).size();
    dispatch("REACTION_REMOVE", R"({"channel_id":"101","message_id":"500","emoji":"👍","account_id":"1"})");
    ASSERT_TRUE(waitUntil([&] { return view.rows().size() == 1; }));
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/channels/101/messages/500/reactions/"
                                            + QUrl::toPercentEncoding("👍")).size(), asked + 1);
    EXPECT_EQ(view.rows().front()->property("accountId").toString(), "2");
}

// Walks the counts down to zero. 🔥 has a count of 1, so one event removes its tab and the view
// moves to 👍. That one has a count of 2 and survives the first removal; the second leaves no key,
// no tabs and no rows. The test has no wait between an event and its check, so the view must have
// followed by the time dispatch() returns.
TEST_F(ReactionsFixture, TheLastReactionTakenBackLeavesNoTabsAndNoList)
{
    openMessage(false);
    answerPeople("👍", "[" + kMe + "]");
    answerPeople("🔥", "[" + memberJson("2", "Two") + "]");
    ReactionsView view(*store, message, {}, QStringLiteral("🔥"), false);
    dispatch("REACTION_REMOVE", R"({"channel_id":"101","message_id":"500","emoji":"🔥","account_id":"2"})");
    EXPECT_EQ(view.current().value_or(""), "👍");
    dispatch("REACTION_REMOVE", R"({"channel_id":"101","message_id":"500","emoji":"👍","account_id":"1"})");
    dispatch("REACTION_REMOVE", R"({"channel_id":"101","message_id":"500","emoji":"👍","account_id":"3"})");
    EXPECT_FALSE(view.current().has_value());
    EXPECT_TRUE(view.tabs().isEmpty());
    EXPECT_TRUE(view.rows().isEmpty());
}

TEST_F(ReactionsFixture, TheTipShowsTheLineOnceThePeopleAnswer)
{
    openMessage(false);
    answerPeople("👍", "[" + kMe + "," + memberJson("2", "Two") + "]");
    QWidget chip;
    chip.show();
    ReactionTip tip(&chip, *store, message, message.extras().reactions.front(), {});
    tip.showAbove(&chip, chip.rect());
    ASSERT_NE(tip.card(), nullptr);
    // The line is empty until the list of people has been fetched, so the wait is for text rather
    // than for the card, which exists as soon as the tip is shown.
    ASSERT_TRUE(waitUntil([&] { return !tip.line().isEmpty(); }));
    EXPECT_EQ(tip.line(), "You and Two reacted");
}

// Without a compositor the tip's window is opaque with square corners (a see-through one shows
// black there); with one it is see-through with rounded corners.
TEST_F(ReactionsFixture, TheTipIsSeeThroughOnlyWhileTheDesktopComposites)
{
    openMessage(false);
    answerPeople("👍", "[" + kMe + "]");
    QWidget chip;
    chip.show();
    // Compositing is one instance shared by the tests of this process. The guard resets it even
    // when an ASSERT leaves the test early; otherwise later tests would draw see-through windows.
    const auto restore = qScopeGuard([] { Compositing::instance().setComposites(false); });
    for (const bool composites : {false, true}) {
        Compositing::instance().setComposites(composites);
        // Built anew in each round, after the switch has been set, so that the card is created
        // under the setting being tested.
        ReactionTip tip(&chip, *store, message, message.extras().reactions.front(), {});
        tip.showAbove(&chip, chip.rect());
        ASSERT_NE(tip.card(), nullptr);
        EXPECT_EQ(tip.card()->testAttribute(Qt::WA_TranslucentBackground), composites);
        const QImage drawn = tip.card()->grab().toImage();
        // The corner pixel tells the two shapes apart: a square opaque card has alpha 255 there,
        // while a rounded one leaves the corner at least partly clear. With compositing on, both
        // sides of the comparison are false.
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)) == 255, !composites) << composites;
    }
}

} // namespace

namespace {

TEST_F(ReactionsFixture, AFailedListIsAskedForAgainAtTheNextChange)
{
    openMessage(false);
    const QByteArray path = "/api/v1/channels/101/messages/500/reactions/" + QUrl::toPercentEncoding("👍");
    // The one-time 500 answers the first request and the standing 200 answers those after it, so a
    // second fetch is needed before rows can appear.
    backend.once("GET", path, FakeReply::json(500, R"({"error":"internal"})"));
    backend.on("GET", path, FakeReply::json(200, "[" + kMe + "," + memberJson("2", "Two") + "]"));
    ReactionsView view(*store, message, {}, QStringLiteral("👍"), false);
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", path).size() == 1; }));
    // The request count shows that the question was sent, not that its answer was handled;
    // settling gives the 500 time to arrive before the rows are checked.
    settle();
    EXPECT_TRUE(view.rows().isEmpty());
    // Another reaction changes the message; the failed list is fetched again.
    dispatch("REACTION_ADD", R"({"channel_id":"101","message_id":"500","emoji":"🎉","account_id":"3"})");
    ASSERT_TRUE(waitUntil([&] { return view.rows().size() == 2; }));
    // Exactly two: the failed fetch and one repeat. More would mean that the view retries by
    // itself instead of waiting for a change.
    EXPECT_EQ(backend.requestsTo("GET", path).size(), 2);
}

struct ReactionsPlace
{
    const char *name;
    QSize window;
    bool sheet;   // else a centred dialog 520 wide (and its frame)
};

// A window 560 wide is narrower than dialog and margins would allow and already gets the sheet:
// full width, attached to the lower edge, at most nine tenths of the height, which is 576 of 640.
const ReactionsPlace kReactionsPlaces[] = {
    {"wide", {1100, 700}, false},
    {"sheet_at_560", {560, 640}, true},
    {"sheet_at_360", {360, 640}, true},
};

class ReactionsPlaces : public ReactionsFixture, public testing::WithParamInterface<ReactionsPlace> {};

TEST_P(ReactionsPlaces, TheDialogFitsItsWindow)
{
    const ReactionsPlace &row = GetParam();
    openMessage(false);
    answerPeople("👍", "[" + kMe + "]");
    answerPeople("🔥", "[" + memberJson("2", "Two") + "]");
    QWidget window;
    window.resize(row.window);
    window.show();
    // Detached so that the test can go on and measure the panel while the dialog is open.
    detach(openReactions(&window, *store, message, {}, std::nullopt, {}), QStringLiteral("test: reactions"));
    ModalLayer *layer = nullptr;
    // The single = is meant: the lambda stores the layer for use below and reports whether it was
    // found.
    ASSERT_TRUE(waitUntil([&] { return (layer = window.findChild<ModalLayer *>()) != nullptr; }));
    const QRect panel = layer->panelRect();
    if (row.sheet) {
        EXPECT_EQ(panel.left(), 0);
        EXPECT_EQ(panel.width(), row.window.width());
        // QRect::bottom() is top + height - 1, so a panel touching the lower edge of a window 640
        // high ends at 639.
        EXPECT_EQ(panel.bottom(), row.window.height() - 1);
        EXPECT_LE(panel.height(), row.window.height() * 0.9);
    } else {
        // 520 for the dialog and one pixel of frame on either side; in a window 1100 wide it
        // starts at (1100 - 522) / 2 = 289.
        EXPECT_EQ(panel.width(), 522);
        EXPECT_EQ(panel.left(), (row.window.width() - 522) / 2);
    }
    // A maximum of 0 means that the content is no wider than its viewport, so nothing can be
    // scrolled sideways.
    EXPECT_EQ(layer->findChild<QScrollArea *>()->horizontalScrollBar()->maximum(), 0);
    // Closes the dialog while `window`, a local of this test, still exists.
    layer->dialog()->reject();
}

INSTANTIATE_TEST_SUITE_P(Reactions, ReactionsPlaces, testing::ValuesIn(kReactionsPlaces), CaseName());

} // namespace

} // namespace tarvolin
