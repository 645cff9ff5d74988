/*
 * Checks the menu of actions on a message: which entries appear for which author, place and
 * permissions, and what running them does to the store, the preferences, the backend and the snack
 * bar. start() has to come first, since it readies the workspace and builds the composer and the
 * actions; message() then delivers a message through the event path and returns the store's copy.
 * One parameterized test compares whole menus as text, and the others run single actions and wait
 * for their effects.
 */
#include "state/workspace_fixture.h"

#include "state/store/messages.h"
#include "state/store/place.h"
#include "ui/common/snack_bars.h"
#include "ui/common/toast.h"
#include "ui/composer/composer.h"
#include "ui/messages/message_actions.h"
#include "ui/offered_actions.h"

#include "support/named_cases.h"
#include "support/wait_until.h"
#include "ui/shown_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// A pane window with a composer and the message actions over it, in the place the row names.
class MessageActionsFixture : public WorkspaceFixture
{
protected:
    // `permissions` is a JSON array as text, such as ["pin"], and it applies to the first guild
    // only.
    void start(const QByteArray &permissions, const QString &place)
    {
        api.setToken(QStringLiteral("secret"));
        QByteArray guild = kGuilds[0];
        // Relies on the guild's JSON containing exactly this empty list; if it were spelled
        // otherwise, nothing would be replaced and the row's permissions would be lost silently.
        guild.replace(R"("permissions":[])", R"("permissions":)" + permissions);
        ready(readyJson({guild, kGuilds[1]}));
        // 101 is taken to be the place already open once the workspace is ready, so only other
        // places are opened here.
        if (place != u"101")
            store->place().openPlace(place);
        composer = new Composer(*store, place, &pane);
        new QVBoxLayout(&pane);
        pane.layout()->addWidget(composer);
        pane.resize(800, 600);
        pane.show();
        // Every screen the entries open is offered here; the shell's own offer is the chat's test.
        actions = new MessageActions(*store, *composer, &pane, &offered, &offered);
    }

    // `rest` holds further JSON members for the message. Needs start() first, as the list it waits
    // for belongs to an open place.
    Message message(const QByteArray &channel, const QByteArray &author, const QByteArray &rest = {})
    {
        // Static, so ids run on from 601 across the tests of one process and no two messages share
        // one.
        static int next = 600;
        const QByteArray id = QByteArray::number(++next);
        QByteArray json = messageJson(id, channel, author, rest);
        // An empty id is not the same as no author, so the member is cut out of the JSON
        // altogether.
        if (author.isEmpty())
            json.replace(R"("author_id":"",)", "");
        // The history of a place just opened may still be on its way: wait for its list.
        const QString place = QString::fromLatin1(channel);
        EXPECT_TRUE(waitUntil([&] { return store->messages().hasList(place); }));
        settle();
        dispatch("MESSAGE_CREATE", json);
        const qsizetype row = store->messages().rowOf(place, QString::fromLatin1(id));
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. The check on the next line then keeps a missing row from being used as an index.
        EXPECT_GE(row, 0);
        return row < 0 ? Message{} : store->messages().messagesIn(place)[row];
    }

    // Writes a menu as one string: commas between entries, "|" between groups, the detail in
    // brackets and "!" after a dangerous entry, as in "Reactions(3)" or "Delete!". Order and
    // grouping are therefore compared too.
    static QString shape(const QList<ActionGroup> &groups)
    {
        QStringList out;
        for (const ActionGroup &group : groups) {
            QStringList labels;
            for (const MessageAction &entry : group)
                labels << entry.label + (entry.detail ? "(" + *entry.detail + ")" : QString())
                              + (entry.danger ? "!" : "");
            out << labels.join(',');
        }
        return out.join('|');
    }

    // The modal dialog on screen with this title, once it shows.
    static QDialog *dialogTitled(const QString &title)
    {
        // Still null if the wait runs out, so callers have to assert on the result before using
        // it.
        QDialog *found = nullptr;
        waitUntil([&] { return (found = shownDialog(title)) != nullptr; });
        return found;
    }

    // Declared before `pane`, so it is destroyed after it; the actions hold a pointer to it.
    OfferedActions offered;
    QWidget pane;
    Composer *composer = nullptr;
    MessageActions *actions = nullptr;
};

// One menu to expect: who wrote which message where, with what permissions. `entries` uses the
// notation of shape().
struct EntriesRow {
    const char *name;
    QByteArray permissions;
    QString place;
    QByteArray author;       // "1" is mine; empty for none
    QByteArray rest;         // further members of the message
    QString entries;
};

// Pairs of rows isolate one rule each. manageMessages adds Delete to another's message in 101 but
// not in conversation 300, while pinning in a conversation needs no permission. A sticker alone
// offers neither Forward nor Copy text, and one's own forward offers no Edit. Reaction counts are
// summed, 2 + 1 giving 3, and two counts at the 64-bit maximum stay at that maximum instead of
// wrapping.
const EntriesRow kEntries[] = {
    {"mine_may_pin", R"(["pin"])", "101", "1", {},
     "Edit,Reply,Forward|Copy text,Save for myself,Pin|Delete!"},
    {"others_may_pin", R"(["pin"])", "101", "2", {},
     "Reply,Forward|Copy text,Pin,Save for myself,Find messages by the author|Report!"},
    {"others_may_manage", R"(["manageMessages"])", "101", "2", {},
     "Reply,Forward|Copy text,Save for myself,Find messages by the author|Report!,Delete!"},
    {"conversation_mine", "[]", "300", "1", {}, "Edit,Reply,Forward|Copy text,Save for myself,Pin|Delete!"},
    {"conversation_others", R"(["manageMessages"])", "300", "2", {},
     "Reply,Forward|Copy text,Pin,Save for myself,Find messages by the author|Report!"},
    {"no_author", "[]", "101", "", {}, "Reply,Forward|Copy text,Save for myself|Report!"},
    {"sticker_only", "[]", "101", "2", R"("content":"","sticker":{"id":"s1","name":"wave","url":"https://cdn.example/s1"})",
     "Reply|Save for myself,Find messages by the author|Report!"},
    {"pinned_with_reactions", R"(["pin"])", "101", "2",
     R"("pinned":true,"reactions":[{"emoji":"👍","count":2,"me":false},{"emoji":"🔥","count":1,"me":true}])",
     "Reply,Forward|Copy text,Unpin,Save for myself,Reactions(3),Find messages by the author|Report!"},
    {"reaction_counts_past_the_range", "[]", "101", "2",
     R"("reactions":[{"emoji":"👍","count":9223372036854775807,"me":false},{"emoji":"🔥","count":9223372036854775807,"me":false}])",
     "Reply,Forward|Copy text,Save for myself,Reactions(9223372036854775807),Find messages by the author|Report!"},
    {"my_forward", "[]", "101", "1", R"("forward":{"author_name":"B","content":"x","created_at":"2026-01-02T03:04:05Z"})",
     "Reply,Forward|Copy text,Save for myself|Delete!"},
};

class MessageActionEntries : public MessageActionsFixture, public testing::WithParamInterface<EntriesRow> {};

TEST_P(MessageActionEntries, FollowOwnershipAndPermissions)
{
    const EntriesRow &row = GetParam();
    start(row.permissions, row.place);
    QByteArray rest = row.rest;
    // The standard message carries "content"; a row may give its own.
    Message m = message(row.place.toLatin1(), row.author, rest);
    // Makes sure the row's empty content won over the standard one; otherwise the sticker row
    // would be testing an ordinary text message.
    if (rest.contains(R"("content":"")")) {
        ASSERT_TRUE(m.content.isEmpty());
    }
    // `offered` is left true here, so an absent entry is down to the message, the place or the
    // permissions.
    EXPECT_EQ(shape(actions->actions(m)), row.entries);
}

INSTANTIATE_TEST_SUITE_P(MessageActions, MessageActionEntries, testing::ValuesIn(kEntries), CaseName());

class MessageActionRuns : public MessageActionsFixture {};

TEST_F(MessageActionRuns, QuickRowLeadsWithRecentReactionsReadAtThePick)
{
    start("[]", "101");
    preferences.reacted("1", QStringLiteral("👍"));
    preferences.reacted("1", QStringLiteral("🔥"));
    // The latest reaction leads: 🔥 was used after 👍. Defaults fill the remaining places up to
    // eight, of which the quick row takes four.
    EXPECT_EQ(actions->reactions().mid(0, 4),
              (QStringList{"🔥", "👍", "\u2764\uFE0F", "😂"}));
    EXPECT_EQ(actions->reactions().size(), 8);
    const Message m = message("101", "2");
    const QuickReactions row = actions->quick(m);
    ASSERT_EQ(row.faces.size(), 4);
    // The recent reactions move before the pick: the face's place decides, read again.
    preferences.reacted("1", QStringLiteral("🎉"));
    // Place 0 held 🔥 when the row was built, but 🎉 has since moved to the front, so 🎉 is what gets
    // sent.
    row.onPick(0);
    ASSERT_TRUE(waitUntil([&] { return !backend.requests().isEmpty() && backend.requests().last().method == "PUT"; }));
    // The percent-encoded UTF-8 bytes of 🎉.
    EXPECT_TRUE(backend.requests().last().path.contains("%F0%9F%8E%89"));
}

TEST_F(MessageActionRuns, SavingTheHundredAndFirstAsksAndSavesNothing)
{
    start("[]", "101");
    // Ids 1000 to 1099 fill the limit exactly. The message made below is numbered from the 600s,
    // so saving it would be the 101st.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(preferences.toggleSaved("1", "101", QString::number(1000 + i)));
    const Message m = message("101", "2");
    actions->save(m);
    QDialog *dialog = dialogTitled("100 of 100 saved");
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(preferences.isSaved("1", m.id.text()));
    // Accepting opens the list of saved messages, where room can be made; it does not save the
    // message.
    dialog->accept();
    ASSERT_TRUE(waitUntil([&] { return store->place().savedShown(); }));
}

TEST_F(MessageActionRuns, DeleteAsksFirst)
{
    start("[]", "101");
    const Message m = message("101", "1");
    const QByteArray path = "/api/v1/channels/101/messages/" + m.id.text().toLatin1();
    // Registered before either attempt, so a request sent in spite of the refusal would be
    // answered and recorded as well.
    backend.on("DELETE", path, FakeReply::raw(204));
    actions->remove(m);
    QDialog *dialog = dialogTitled("Delete the message?");
    ASSERT_TRUE(dialog);
    dialog->reject();
    // Lets a request sent by mistake arrive before the count is taken.
    settle();
    EXPECT_TRUE(backend.requestsTo("DELETE", path).isEmpty());
    actions->remove(m);
    // Each remove() asks anew, so the dialog is looked up again and the earlier pointer is not
    // reused.
    dialog = dialogTitled("Delete the message?");
    ASSERT_TRUE(dialog);
    dialog->accept();
    // A negative row means the message has left the store. The single request counted next belongs
    // to the accepted dialog, as the rejected one sent none.
    ASSERT_TRUE(waitUntil([&] { return store->messages().rowOf("101", m.id.text()) < 0; }));
    EXPECT_EQ(backend.requestsTo("DELETE", path).size(), 1);
}

TEST_F(MessageActionRuns, ForwardToastOffersOpeningOnlyForOneTarget)
{
    start("[]", "101");
    const Message m = message("101", "2");
    // Captured by reference below, so assigning a new list later changes what the next forward()
    // gets.
    QStringList answer{"300"};
    // Stands in for the dialog, so the test covers only what happens after the chats were chosen.
    actions->openForward = [&answer](QWidget *, const Message &) -> QCoro::Task<std::optional<QStringList>> {
        co_return QStringList(answer);   // a copy: co_return moves out of what it names
    };
    actions->forward(m);
    SnackBars *bars = nullptr;
    // The bars are looked up inside the wait because they may not exist before the first toast.
    ASSERT_TRUE(waitUntil([&] { return (bars = SnackBars::find(&pane)) && !bars->shownText().isEmpty(); }));
    EXPECT_EQ(bars->shownText(), "Forwarded to 1 chat");
    EXPECT_EQ(bars->shownAction(), "Open");
    EXPECT_EQ(bars->shownFor(), std::chrono::milliseconds(0));   // stays until used or dismissed
    // Pressing the action goes to the one chat forwarded to and clears the bar, which lets the
    // next wait see only the new text.
    bars->pressAction();
    EXPECT_EQ(store->place().channelId(), "300");
    EXPECT_EQ(bars->shownText(), "");

    answer = {"201", "300", "102"};
    actions->forward(m);
    ASSERT_TRUE(waitUntil([&] { return bars->shownText() == "Forwarded to 3 chats"; }));
    // Three targets leave no single place to open, so the toast has no action and goes away after
    // the usual time.
    EXPECT_EQ(bars->shownAction(), "");
    EXPECT_EQ(bars->shownFor(), kToastDuration);
}

} // namespace

} // namespace tarvolin
