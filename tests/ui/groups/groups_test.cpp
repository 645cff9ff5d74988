// Group conversations: the limits of the friend picker, what each dialog and the members panel
// send, a partial add, leaving, the header title's rename and the member menu's entries.
#include "state/workspace_fixture.h"

#include "ui/groups/friend_picker.h"
#include "ui/groups/group_dialog.h"
#include "ui/groups/group_members.h"
#include "ui/groups/group_rules.h"
#include "ui/groups/group_title.h"
#include "ui/groups/invite_row.h"
#include "ui/groups/group_member_row.h"
#include "ui/groups/new_group_dialog.h"

#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/snack_bars.h"
#include "ui/menus/action_item.h"
#include "ui/menus/action_menu.h"
#include "ui/offered_actions.h"
#include "ui/settings/settings_text.h"
#include "ui/shown_dialog.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

// The reload of the conversation list, written the way sentSince() writes a request without a
// body.
const QString kList = "GET /api/v1/private-channels";

// Friends 2..12, "F02".."F12"; 13 is a pending request.
QByteArray friendsJson()
{
    QByteArrayList rows;
    for (int id = 2; id <= 12; ++id) {
        // Padding to two digits keeps the names in the same order whether sorted as text or by
        // number: F02 before F10.
        const QByteArray n = QByteArray::number(id).rightJustified(2, '0');
        // chopped(1) takes off the closing brace so that the kind can be added inside the same
        // object.
        rows << memberJson(QByteArray::number(id), "F" + n).chopped(1) + R"(,"kind":"friend"})";
    }
    rows << memberJson("13", "Pending").chopped(1) + R"(,"kind":"incoming"})";
    // A bare key with its array and no braces around it, to be joined to the other parts of the
    // ready message.
    return R"("relationships":[)" + rows.join(',') + "]";
}

// Group 400 owned by `owner`, with me and friends 2.. up to `size` members, listed in that order
// unless `ownerLast`.
QByteArray groupJson(int size, const QByteArray &owner = "1", const QByteArray &name = "Crew", bool ownerLast = false)
{
    QByteArrayList members{kMe};
    for (int id = 2; id <= size; ++id)
        members << memberJson(QByteArray::number(id), "F" + QByteArray::number(id).rightJustified(2, '0'));
    if (ownerLast) {
        for (qsizetype i = 0; i < members.size(); ++i) {
            // The closing quote is part of the search text, so owner "1" does not match account
            // "10".
            if (members[i].contains(R"("account_id":")" + owner + '"')) {
                members.append(members.takeAt(i));
                break;
            }
        }
    }
    QByteArray rest = R"("owner_id":")" + owner + '"';
    // An empty name leaves the key out altogether, which is how the tests get an unnamed group.
    if (!name.isEmpty())
        rest += R"(,"name":")" + name + '"';
    // The shared helper writes a direct conversation, so the kind is swapped in the finished text.
    return conversationJson("400", "0", members.join(','), rest).replace(R"("kind":"direct")", R"("kind":"group")");
}

class GroupsTest : public WorkspaceFixture
{
protected:
    void SetUp() override { window.resize(1000, 800); window.show(); }

    // Puts the same group in the ready message and in the list reply, so a reload after a change
    // does not alter it unless the test sets another reply. May be called again to start over with
    // a different owner.
    void readyWith(int size, const QByteArray &owner = "1", const QByteArray &name = "Crew", bool ownerLast = false)
    {
        backend.on("GET", "/api/v1/channels/400/messages", FakeReply::json(200, "[]"));
        backend.on("GET", "/api/v1/private-channels",
                   FakeReply::json(200, "[" + groupJson(size, owner, name, ownerLast) + "]"));
        ready(readyJson(kGuilds, R"("private_channels":[)" + groupJson(size, owner, name, ownerLast) + "]," + friendsJson()));
    }

    // Ticks the picker's boxes in order until one refuses; gives how many took.
    static int tickAll(FriendPicker *picker)
    {
        int ticked = 0;
        // The list is taken once, but each box is asked again just before its click, because the
        // click that fills the last place disables the rest. With nine places nine clicks go
        // through, the tenth box refuses and 9 is returned.
        for (const QList<QCheckBox *> boxes = picker->boxes(); ticked < boxes.size() && boxes[ticked]->isEnabled();)
            boxes[ticked++]->click();
        return ticked;
    }

    // Presses `label` in the question titled `title`, once it shows.
    static bool answer(const QString &title, const QString &label)
    {
        if (!waitUntil([&] { return shownDialog(title) != nullptr; }))
            return false;
        // Buttons are matched by their full visible text, so the labels passed in are the English
        // ones.
        for (QPushButton *button : shownDialog(title)->findChildren<QPushButton *>()) {
            if (button->text() == label) {
                button->click();
                // Returns right after the click, which may close the question and take the
                // remaining buttons with it.
                return true;
            }
        }
        return false;
    }

    // The toast shown over any window: dialogs shown directly are windows of their own.
    static QString toast()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const SnackBars *bars = SnackBars::find(top);
            if (bars && !bars->shownText().isEmpty())
                return bars->shownText();
        }
        return {};
    }

    // Gives the requests made after the first `from` as lines of method, path and body, in order;
    // the tests take `from` from requests().size() just before they act. A request without a body
    // gets no trailing space.
    QStringList sentSince(qsizetype from) const
    {
        QStringList lines;
        const QList<FakeRequest> all = backend.requests();
        for (qsizetype i = from; i < all.size(); ++i) {
            const FakeRequest &r = all[i];
            // Loading messages and marking them read follow from a conversation being open, not
            // from the action under test, so they are left out.
            if (r.path.contains("/messages") || r.path.contains("/read"))
                continue;
            lines << QString::fromUtf8(r.method + ' ' + r.path + (r.body.isEmpty() ? QByteArray() : ' ' + r.body));
        }
        return lines;
    }

    QWidget window;
    OfferedActions actions;
};

// ---- limits ----

struct LimitCase
{
    const char *name;
    int members;   // 0: a new group
    int picks;     // -1: no add section at all
};

// A group holds ten, me included. A new group therefore has 10 - 1 = 9 places, a group of seven
// has 3, a group of nine has 1, and a full one shows no add section.
const LimitCase kLimits[] = {
    {"new_group_takes_nine", 0, 9},
    {"group_of_seven_takes_three", 7, 3},
    {"group_of_nine_takes_one", 9, 1},
    {"group_of_ten_has_no_adding", 10, -1},
};

class GroupLimits : public GroupsTest, public testing::WithParamInterface<LimitCase>
{
};

TEST_P(GroupLimits, StopThePicksAtTheFreePlaces)
{
    const LimitCase &c = GetParam();
    // The new group dialog does not use group 400, so its size there is arbitrary.
    readyWith(c.members == 0 ? 3 : c.members);
    std::unique_ptr<QDialog> dialog;
    FriendPicker *picker = nullptr;
    if (c.members == 0) {
        // The typed pointer is needed to reach the picker; the unique_ptr then owns the dialog and
        // deletes it before the window goes.
        auto *made = new NewGroupDialog(*store, &window);
        picker = made->picker();
        dialog.reset(made);
    } else {
        auto *made = new GroupDialog(*store, "400", &window);
        // The add section is the button's parent widget. isHidden() tells that it was hidden on
        // purpose, even though the dialog has not been shown yet.
        picker = made->addButton()->parentWidget()->isHidden() ? nullptr : made->picker();
        dialog.reset(made);
    }
    dialog->show();
    if (c.picks < 0) {
        EXPECT_EQ(picker, nullptr);
        return;
    }
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->showsLimit());
    // There are more friends outside the group than free places in every row, so the ticking stops
    // at the limit and not because the boxes run out.
    EXPECT_EQ(tickAll(picker), c.picks);
    EXPECT_TRUE(picker->showsLimit());
    // Unticking one makes the others tickable again.
    picker->boxes()[0]->click();
    // The freed place both removes the notice and enables the last box, which was out of reach a
    // moment ago.
    EXPECT_FALSE(picker->showsLimit());
    EXPECT_TRUE(picker->boxes().last()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupLimits, testing::ValuesIn(kLimits), CaseName());

TEST_F(GroupsTest, ThePickerSearchesFriendsAndKeepsPicksOutOfSight)
{
    readyWith(10);
    QStringList picked;
    // `picked` stays with the caller and the picker changes it directly; that is how the pick can
    // be read further down.
    FriendPicker picker(*store, picked, {}, [] {}, 9, &window);
    ASSERT_EQ(picker.boxes().size(), 11);   // the pending request is no friend
    EXPECT_EQ(picker.boxes()[0]->accessibleName(), "F02");
    // The second box is F03, account 3. The search below hides it, yet it must stay in `picked`.
    picker.boxes()[1]->click();
    // Leading spaces and lower case must not matter: "  f1" has to find F10, F11 and F12.
    picker.search()->setText("  f1");
    QStringList shown;
    for (QCheckBox *box : picker.boxes())
        shown << box->accessibleName();
    EXPECT_EQ(shown, (QStringList{"F10", "F11", "F12"}));
    picker.search()->setText("nobody");
    EXPECT_TRUE(picker.boxes().isEmpty());
    EXPECT_FALSE(picker.showsNoneLeft());   // an empty match is not "all here"
    EXPECT_EQ(picked, QStringList{"3"});

    QSet<QString> everyone;
    for (int id = 2; id <= 12; ++id)
        everyone << QString::number(id);
    // Every friend is now excluded while one place is still free, so the notice comes from having
    // nobody to offer and not from the limit.
    picker.setBounds(everyone, 1);
    EXPECT_TRUE(picker.showsNoneLeft());
    EXPECT_EQ(picker.search()->isHidden(), true);
}

// ---- the new group ----

struct CreateCase
{
    const char *name;
    QStringList ticks;   // display names, in the order ticked
    QString typed;
    // The exact JSON, so the order of the ids and the absence of a name are compared too.
    QByteArray body;
};

// The name goes out only with two or more picks and only if something is left after trimming. Ids
// follow the order of ticking: F04 and then F02 give ["4","2"].
const CreateCase kCreates[] = {
    {"one_friend_sends_no_name", {"F03"}, "Crew", R"({"recipient_ids":["3"]})"},
    {"two_friends_in_picking_order", {"F04", "F02"}, "  Crew  ", R"({"recipient_ids":["4","2"],"name":"Crew"})"},
    {"blank_name_is_not_sent", {"F02", "F03"}, "   ", R"({"recipient_ids":["2","3"]})"},
};

class GroupCreates : public GroupsTest, public testing::WithParamInterface<CreateCase>
{
};

TEST_P(GroupCreates, SendThePicksAndOpenTheGroup)
{
    const CreateCase &c = GetParam();
    readyWith(3);
    // Every row gets the same new group back, whoever was ticked; the test only needs its id, 450,
    // to see it opened.
    backend.on("POST", "/api/v1/private-channels",
               FakeReply::json(200, conversationJson("450", "0", kMe + "," + memberJson("3", "F03"))));
    backend.on("GET", "/api/v1/channels/450/messages", FakeReply::json(200, "[]"));
    NewGroupDialog dialog(*store, &window);
    dialog.show();
    EXPECT_FALSE(dialog.createButton()->isEnabled());
    // Typed while the field is still hidden, so the row with one friend proves that a name already
    // there is held back.
    dialog.nameField()->setText(c.typed);
    for (const QString &name : c.ticks) {
        for (QCheckBox *box : dialog.picker()->boxes()) {
            if (box->accessibleName() == name)
                box->click();
        }
    }
    // The name field appears with the second pick.
    EXPECT_EQ(dialog.nameField()->isHidden(), c.ticks.size() < 2);
    ASSERT_TRUE(dialog.createButton()->isEnabled());
    const qsizetype from = backend.requests().size();
    dialog.createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }));
    // A single request: the new group comes from the reply, with no reload of the list after it.
    EXPECT_EQ(sentSince(from), QStringList{"POST /api/v1/private-channels " + QString::fromUtf8(c.body)});
    EXPECT_EQ(store->place().channelId(), "450");
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupCreates, testing::ValuesIn(kCreates), CaseName());

TEST_F(GroupsTest, TheSecondPickShowsTheNameWithoutMovingCreate)
{
    readyWith(3);
    NewGroupDialog dialog(*store, &window);
    dialog.show();
    const auto createAt = [&] {
        // Layout changes normally wait for the event loop. Activating the layout applies them now,
        // so the rectangle is not an old one.
        dialog.layout()->activate();
        return QRect(dialog.createButton()->mapTo(&dialog, QPoint(0, 0)), dialog.createButton()->size());
    };
    // The starting position is taken with one friend picked, when the name field is still hidden.
    dialog.picker()->boxes()[0]->click();
    const QRect before = createAt();
    const QSize size = dialog.size();
    dialog.picker()->boxes()[1]->click();
    ASSERT_FALSE(dialog.nameField()->isHidden());
    EXPECT_EQ(createAt(), before);
    EXPECT_EQ(dialog.size(), size);
}

TEST_F(GroupsTest, AFailedCreateKeepsTheDialogAndItsPicks)
{
    readyWith(3);
    // The server refuses the pick, and the toast below must give its reason in words instead of
    // the error code.
    backend.on("POST", "/api/v1/private-channels", FakeReply::json(400, R"({"error":"not_friend"})"));
    NewGroupDialog dialog(*store, &window);
    dialog.show();
    dialog.picker()->boxes()[0]->click();
    dialog.createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == "Only friends can be added."; }));
    // F02, account 2, is still picked and Create works again, so the user can retry without
    // starting over.
    EXPECT_EQ(dialog.picked(), QStringList{"2"});
    EXPECT_TRUE(dialog.createButton()->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
}

// ---- the group dialog ----

using DialogStep = std::function<void(GroupsTest &, GroupDialog &)>;

// `step` acts on the open dialog; `sent` lists the requests it must cause, in order, and also
// tells the test which replies to prepare.
struct DialogCase
{
    const char *name;
    DialogStep step;
    QStringList sent;
};

// Presses the box with this name, so a second call for the same name unticks it. If the picker
// does not show the name, nothing happens.
void tick(GroupDialog &dialog, const QString &name)
{
    for (QCheckBox *box : dialog.picker()->boxes()) {
        if (box->accessibleName() == name)
            box->click();
    }
}

const DialogCase kDialogCalls[] = {
    {"rename_trims",
     [](GroupsTest &, GroupDialog &d) {
         // The outer spaces must go and the inner one must stay: the body says "Crew 2".
         d.nameField()->setText(" Crew 2 ");
         d.saveButton()->click();
     },
     {R"(PATCH /api/v1/private-channels/400 {"name":"Crew 2"})", kList}},
    {"remove_at_once",
     [](GroupsTest &, GroupDialog &d) { d.removeButtons()[1]->click(); },
     {"DELETE /api/v1/private-channels/400/members/3", kList}},
    {"add_in_picking_order",
     [](GroupsTest &, GroupDialog &d) {
         // F07 is ticked before F05, so 7 is sent first, and the list is reloaded after each add
         // rather than once at the end.
         tick(d, "F07");
         tick(d, "F05");
         d.addButton()->click();
     },
     {"PUT /api/v1/private-channels/400/members/7", kList, "PUT /api/v1/private-channels/400/members/5", kList}},
};

class GroupDialogCalls : public GroupsTest, public testing::WithParamInterface<DialogCase>
{
};

TEST_P(GroupDialogCalls, SendTheirRequestThenReload)
{
    readyWith(4);
    // Every expected line that is not a GET gets an empty 204 under its first two words, the
    // method and the path. A space inside the body only adds words that are not read. The GET
    // reply comes from readyWith().
    for (const QString &line : GetParam().sent) {
        const QStringList words = line.split(u' ');
        if (words[0] != u"GET")
            backend.on(words[0].toUtf8(), words[1].toUtf8(), FakeReply::raw(204));
    }
    GroupDialog dialog(*store, "400", &window);
    dialog.show();
    const qsizetype from = backend.requests().size();
    GetParam().step(*this, dialog);
    // Waits for the dialog to finish as well as for the count, so that the exact comparison below
    // also catches a request too many.
    ASSERT_TRUE(waitUntil([&] { return sentSince(from).size() >= GetParam().sent.size() && !dialog.isBusy(); }));
    EXPECT_EQ(sentSince(from), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupDialogCalls, testing::ValuesIn(kDialogCalls), CaseName());

TEST_F(GroupsTest, TheDialogOffersSaveOnlyForANewName)
{
    readyWith(4);
    GroupDialog dialog(*store, "400", &window);
    dialog.show();
    EXPECT_EQ(dialog.nameField()->text(), "Crew");
    EXPECT_TRUE(dialog.saveButton()->isHidden());
    // The typed name is trimmed before it is compared, so spaces around the old name are no
    // change.
    dialog.nameField()->setText(" Crew ");
    EXPECT_TRUE(dialog.saveButton()->isHidden());
    // An emptied field offers no Save here, unlike the header title, where clearing the name does
    // send an empty one.
    dialog.nameField()->setText("");
    EXPECT_TRUE(dialog.saveButton()->isHidden());
    dialog.nameField()->setText("Raid");
    EXPECT_FALSE(dialog.saveButton()->isHidden());
    EXPECT_EQ(dialog.countText(), "4 members");
}

TEST_F(GroupsTest, OnlyTheOwnerRemovesAndNotThemselves)
{
    readyWith(4, "2");
    {
        GroupDialog dialog(*store, "400", &window);
        EXPECT_TRUE(dialog.removeButtons().isEmpty());
    }
    // The first dialog is gone by now, so the new ready message with me as the owner does not
    // reach it.
    readyWith(4, "1");
    GroupDialog dialog(*store, "400", &window);
    QStringList ids;
    for (IconAction *button : dialog.removeButtons())
        ids << button->property("accountId").toString();
    // Everybody except account 1, which is me, the owner.
    EXPECT_EQ(ids, (QStringList{"2", "3", "4"}));
}

TEST_F(GroupsTest, AFailedAddKeepsTheRestPickedAndTheAddedIn)
{
    readyWith(4);
    backend.on("PUT", "/api/v1/private-channels/400/members/5", FakeReply::raw(204));
    backend.on("PUT", "/api/v1/private-channels/400/members/6", FakeReply::json(400, R"({"error":"group_full"})"));
    GroupDialog dialog(*store, "400", &window);
    dialog.show();
    tick(dialog, "F05");
    tick(dialog, "F06");
    // There is no reply for account 7 on purpose: the failure at F06 must end the run before F07
    // is sent.
    tick(dialog, "F07");
    // The reload after the first add brings F05 in.
    backend.on("GET", "/api/v1/private-channels", FakeReply::json(200, "[" + groupJson(5) + "]"));
    const qsizetype from = backend.requests().size();
    dialog.addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == "A group has 10 people at most."; }));
    // The toast may show before the dialog is done, so the end of the work is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !dialog.isBusy(); }));
    // The successful add is followed by a reload, the refused one is not.
    EXPECT_EQ(sentSince(from), (QStringList{"PUT /api/v1/private-channels/400/members/5", kList,
                                            "PUT /api/v1/private-channels/400/members/6"}));
    // F05 is a member now and leaves the picks; the refused F06 and the untried F07 stay for
    // another attempt.
    EXPECT_EQ(dialog.picked(), (QStringList{"6", "7"}));
    EXPECT_EQ(dialog.countText(), "5 members");
    EXPECT_FALSE(dialog.addButton()->isHidden());
}

TEST_F(GroupsTest, LeavingFromTheDialogClosesItWithoutAReload)
{
    readyWith(4);
    backend.on("DELETE", "/api/v1/private-channels/400/members/1", FakeReply::raw(204));
    // The group is the open conversation, so leaving it must also clear the place, which is
    // checked at the end.
    store->place().openHome("400");
    // On the heap because closing may delete the dialog. The QPointer turns null in that case, so
    // both the wait and the final delete work whether it is gone or only hidden.
    auto *dialog = new GroupDialog(*store, "400", &window);
    QPointer<GroupDialog> held(dialog);
    dialog->show();
    const qsizetype from = backend.requests().size();
    dialog->leaveButton()->click();
    ASSERT_TRUE(answer("Leave the group", "Leave"));
    ASSERT_TRUE(waitUntil([&] { return !held || !held->isVisible(); }));
    // Leaving is the removal of my own member entry, account 1. No list request follows, so the
    // store has to drop the conversation itself.
    EXPECT_EQ(sentSince(from), QStringList{"DELETE /api/v1/private-channels/400/members/1"});
    EXPECT_EQ(store->conversations().find("400"), nullptr);
    EXPECT_FALSE(store->place().channelId());
    delete held.data();
}

// ---- the members panel ----

TEST_F(GroupsTest, AFullGroupCountsTenOfTenAndInvitesNobody)
{
    // The owner, F05, is put at the end of the list, so a panel that merely kept the list's order
    // would fail the row checks below.
    readyWith(10, "5", "Crew", true);
    GroupMembers panel(*store, "400", actions, actions, &window);
    EXPECT_EQ(panel.countText(), "10 of 10");
    ASSERT_NE(panel.inviteRow(), nullptr);
    EXPECT_TRUE(panel.inviteRow()->isFull());
    EXPECT_FALSE(panel.inviteRow()->limitLine()->isHidden());
    // A full group keeps its invite row, but pressing it must open nothing.
    panel.inviteRow()->click();
    EXPECT_EQ(shownDialog("Group"), nullptr);
    ASSERT_EQ(panel.rows().size(), 10);
    EXPECT_EQ(panel.rows()[0]->member().accountId, "5");   // the owner first, listed last
    EXPECT_EQ(panel.rows()[1]->member().accountId, "1");
}

TEST_F(GroupsTest, TheInviteRowOpensTheGroupDialogWhileThereIsRoom)
{
    readyWith(4);
    GroupMembers panel(*store, "400", actions, actions, &window);
    EXPECT_EQ(panel.countText(), "4 of 10");
    EXPECT_TRUE(panel.inviteRow()->limitLine()->isHidden());
    panel.inviteRow()->click();
    ASSERT_TRUE(waitUntil([] { return shownDialog("Group") != nullptr; }));
    // Closes the dialog before the panel is destroyed, so it is not left on screen after the test.
    shownDialog("Group")->reject();
}

struct MenuCase
{
    const char *name;
    QByteArray owner;
    QString row;   // account id of the row
    QStringList labels;
};

const MenuCase kMenus[] = {
    {"own_row", "1", "1", {"Profile"}},
    {"member_sees_a_friend", "2", "3", {"Profile", "Message", "|", "Remove friend", "Block", "Report"}},
    {"owner_sees_a_friend", "1", "3",
     {"Profile", "Message", "|", "Make owner", "Remove from the group", "|", "Remove friend", "Block", "Report"}},
};

class GroupMenus : public GroupsTest, public testing::WithParamInterface<MenuCase>
{
};

TEST_P(GroupMenus, OfferByWhoIsAskingAboutWhom)
{
    readyWith(4, GetParam().owner);
    GroupMembers panel(*store, "400", actions, actions, &window);
    GroupMemberRow *row = nullptr;
    for (GroupMemberRow *each : panel.rows()) {
        if (each->member().accountId == GetParam().row)
            row = each;
    }
    ASSERT_NE(row, nullptr);
    GroupMemberRow::Choice choice;
    QStringList labels;
    for (const ActionGroup &group : row->menu(choice)) {
        // The bar goes in only when something stands before it, so the list does not start with
        // one.
        if (!labels.isEmpty())
            labels << "|";
        for (const MessageAction &entry : group)
            labels << entry.label;
    }
    EXPECT_EQ(labels, GetParam().labels);
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupMenus, testing::ValuesIn(kMenus), CaseName());

TEST_F(GroupsTest, MakingOwnerAsksThenHandsOverAndReloads)
{
    readyWith(4);
    backend.on("PUT", "/api/v1/private-channels/400/owner", FakeReply::raw(204));
    GroupMembers panel(*store, "400", actions, actions, &window);
    panel.resize(320, 600);
    panel.show();
    // Rows are me as the owner, then F02, then F03, so index 2 is account 3.
    GroupMemberRow *row = panel.rows()[2];
    ASSERT_EQ(row->member().accountId, "3");
    const qsizetype from = backend.requests().size();
    row->openMenuAt(row->mapToGlobal(QPoint(10, 10)));
    ActionItem *item = nullptr;
    // The menu is looked up under the window until it shows; hidden items are skipped, so only an
    // entry that can be pressed counts.
    ASSERT_TRUE(waitUntil([&] {
        for (ActionItem *each : window.findChildren<ActionItem *>()) {
            if (each->isVisible() && each->action().label == "Make owner")
                item = each;
        }
        return item != nullptr;
    }));
    // The row stays highlighted while its menu is open, which shows whom the entries are about.
    EXPECT_TRUE(row->isLit());
    QTest::mouseClick(item, Qt::LeftButton);
    // The request goes out only after this question is answered, so without the answer the wait
    // below would run out.
    ASSERT_TRUE(answer("Hand the group over?", "Make owner"));
    ASSERT_TRUE(waitUntil([&] { return sentSince(from).size() >= 2; }));
    EXPECT_EQ(sentSince(from), (QStringList{R"(PUT /api/v1/private-channels/400/owner {"account_id":"3"})", kList}));
}

// ---- the header title ----

struct RenameCase
{
    const char *name;
    // Empty means the group has no name.
    QByteArray ownName;
    QString typed;
    bool escape;
    QStringList sent;
};

// The trimmed text is compared with the current name, and only a difference is sent. " Crew "
// equals "Crew" and blanks equal no name, so both stay silent; an emptied field differs from
// "Crew" and sends an empty name.
const RenameCase kRenames[] = {
    {"same_name_sends_nothing", "Crew", " Crew ", false, {}},
    {"cleared_name_sends_empty", "Crew", "", false, {R"(PATCH /api/v1/private-channels/400 {"name":""})", kList}},
    {"unnamed_stays_unnamed", "", "  ", false, {}},
    {"escape_sends_nothing", "Crew", "Raid", true, {}},
    {"new_name_trimmed", "Crew", " Raid ", false, {R"(PATCH /api/v1/private-channels/400 {"name":"Raid"})", kList}},
};

class GroupRenames : public GroupsTest, public testing::WithParamInterface<RenameCase>
{
};

TEST_P(GroupRenames, SendOnlyAChangedName)
{
    const RenameCase &c = GetParam();
    readyWith(3, "1", c.ownName);
    // Set up for the silent rows too, so a rename sent by mistake would get a normal answer and
    // appear in the comparison.
    backend.on("PATCH", "/api/v1/private-channels/400", FakeReply::raw(204));
    GroupTitle title(*store, "400", &window);
    title.show();
    // Without a name the title lists the other members and leaves me out.
    EXPECT_EQ(title.nameLabel()->text(), c.ownName.isEmpty() ? "F02, F03" : QString::fromUtf8(c.ownName));
    QTest::mouseClick(title.nameLabel(), Qt::LeftButton);
    ASSERT_TRUE(title.isEditing());
    // The field starts with the real name, so for an unnamed group it is empty. If it held "F02,
    // F03", pressing Return could save that as the name.
    EXPECT_EQ(title.field()->text(), QString::fromUtf8(c.ownName));
    const qsizetype from = backend.requests().size();
    title.field()->setText(c.typed);
    QTest::keyClick(title.field(), c.escape ? Qt::Key_Escape : Qt::Key_Return);
    // Editing ends with the key press itself, before the server has answered.
    EXPECT_FALSE(title.isEditing());
    // When nothing should be sent there is no request to wait for, so settle() gives an unwanted
    // one the chance to turn up before the comparison.
    if (!c.sent.isEmpty())
        ASSERT_TRUE(waitUntil([&] { return sentSince(from).size() >= c.sent.size(); }));
    else
        settle();
    EXPECT_EQ(sentSince(from), c.sent);
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupRenames, testing::ValuesIn(kRenames), CaseName());

} // namespace

} // namespace tarvolin
