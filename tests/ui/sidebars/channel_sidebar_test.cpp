// The channel sidebar over a real store: which rows show as categories fold and muted channels
// hide, the marks of people in voice, where a dragged person may land and what the drop sends,
// the keyboard, and the destructive entries behind their confirmations.
#include "sidebar_fixture.h"

#include "state/store/place.h"
#include "state/store/servers.h"
#include "ui/sidebars/channel_rows.h"
#include "ui/sidebars/channel_sidebar.h"
#include "ui/sidebars/cover_header.h"
#include "ui/sidebars/server_menu.h"
#include "ui/sidebars/sidebar_metrics.h"

#include "support/named_cases.h"

#include <QAccessible>
#include <QImage>
#include <QSet>
#include <QLabel>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace tarvolin {

namespace {

// Checks what the sidebar makes of one scripted server, a fake voice engine and a recorder of the
// screens asked for. show() loads the server, opens "general" and builds the column. A test then
// changes the store, sends a server event, or sets fields of the fake voice and emits their
// signals, and finds the rows again by kind and id. Rows are read straight after a change, while
// requests to the backend are waited for. The tables of voice changes, drops and menu entries run
// one body over many cases.
QByteArray server(const QByteArray &permissions, const QByteArray &owner = "9")
{
    // The permissions are pasted in as raw JSON, so they must be a whole array such as ["invite"].
    // The default owner 9 is neither the test's own account 1 nor anyone in voice, so rights come
    // from that array alone. Most tests lean on these ids: 510 is unread (last message 20, last
    // read 10), 506 has no channels, and 511 names a parent that is not in the list.
    return R"({"guild":{"id":"50","name":"Guild","owner_id":")" + owner + R"("},"member_count":4,)"
           R"("permissions":)" + permissions + R"(,"channels":[)"
           R"({"id":"500","name":"lobby","kind":"text","position":0},)"
           R"({"id":"501","name":"Chat","kind":"category","position":1},)"
           R"({"id":"502","name":"general","kind":"text","parent_id":"501","position":2},)"
           R"({"id":"503","name":"memes","kind":"text","parent_id":"501","position":3},)"
           R"({"id":"510","name":"news","kind":"text","parent_id":"501","position":4,"last_message_id":"20","last_read_id":"10"},)"
           R"({"id":"504","name":"Quiet","kind":"category","position":5},)"
           R"({"id":"505","name":"hush","kind":"text","parent_id":"504","position":6},)"
           R"({"id":"506","name":"Empty","kind":"category","position":7},)"
           R"({"id":"507","name":"Voice","kind":"category","position":8},)"
           R"({"id":"508","name":"Room A","kind":"voice","parent_id":"507","position":9,"voice_limit":5},)"
           R"({"id":"509","name":"Room B","kind":"voice","parent_id":"507","position":10},)"
           R"({"id":"511","name":"stray","kind":"text","parent_id":"999","position":11}],)"
           R"("voice_states":[{"guild_id":"50","account_id":"2","channel_id":"508","self_mute":true},)"
           R"({"guild_id":"50","account_id":"3","channel_id":"508","streaming":true}]})";
}

// The end in the year 9999 keeps both mutes in force whenever the tests run. 503 has unmuted
// neighbours in its category while 505 is alone in its own, so hiding them shows both outcomes for
// a header. This is a bare JSON member without braces, handed to ready() beside the server.
const QByteArray kMuted =
    R"("notifications":[{"target_id":"503","level":"all","muted_until":"9999-12-31T00:00:00Z"},)"
    R"({"target_id":"505","level":"all","muted_until":"9999-12-31T00:00:00Z"}])";

// speak and event are public because the lambdas in the case table are not members of the class
// and could not call them otherwise.
class ChannelSidebarTest : public SidebarFixture
{
public:
    // The engine's speakers are now `speakers`; those of `changed` changed.
    void speak(const QSet<QString> &speakers, const QSet<QString> &changed)
    {
        // The set is replaced before the signal goes out, because the sidebar reads the speakers
        // while it handles the signal.
        voice.speakers = speakers;
        Q_EMIT voice.speakingChanged(changed);
    }
    void event(const QString &t, const QByteArray &d) { dispatch(t, d); }

protected:
    // The sidebar on "general" of the server with the given permissions.
    ChannelSidebar &show(const QByteArray &permissions = "[]", const QByteArray &owner = "9")
    {
        // The order matters: the store is filled and the channel opened first, so the column is
        // built with its final rows. A second call in one test builds a new sidebar and destroys
        // the earlier one, so references and row numbers from before must be taken again.
        ready(server(permissions, owner), kMuted);
        store->place().openGuild("50");
        store->place().openChannel("502");
        sidebar = std::make_unique<ChannelSidebar>(*store, &voice, [this] { ++opened; }, actions.sidebar());
        sidebar->resize(280, 900);
        sidebar->show();
        return *sidebar;
    }

    // Gives a word for each row from top to bottom, a letter for the kind and then the id: t text
    // channel, c category, v voice channel, p person, f footer. The gap is a bare g.
    QString shape() const { return shapeOf(sidebar->list()->rows()); }
    int rowOf(SidebarRow::Kind kind, const QString &id) const { return sidebar->list()->find(kind, id); }
    // The row must exist: find answers -1 for a missing one, which is no valid index. The
    // reference points into the list's own rows, so read it before the next change lays them out
    // again.
    const SidebarRow &rowAt(SidebarRow::Kind kind, const QString &id) const
    {
        return sidebar->list()->rows()[rowOf(kind, id)];
    }

    // Being a member of the derived class, it is destroyed before the store and the voice of the
    // base fixture, which it refers to.
    std::unique_ptr<ChannelSidebar> sidebar;
    // Counts the calls of the callback handed to the sidebar in show().
    int opened = 0;
};

TEST_F(ChannelSidebarTest, FoldsCategoriesAndHidesMutedChannelsWithoutLosingAny)
{
    show();
    // 511 stands beside 500 despite its last position, because its parent 999 is unknown and it
    // counts as having no category. People follow the voice channel they are in.
    const QString all = "g t:500 t:511 c:501 t:502 t:503 t:510 c:504 t:505 c:506 c:507 v:508 p:2 p:3 v:509";
    EXPECT_EQ(shape(), all);

    // Hiding drops the muted channels; the category they emptied goes with its header, the empty
    // one keeps it, and the footer offers them back.
    store->servers().setHidesMuted("50", true);
    EXPECT_EQ(shape(), "g t:500 t:511 c:501 t:502 t:510 c:506 c:507 v:508 p:2 p:3 v:509 f:50");
    // The two are the muted channels 503 and 505; the header of 504, which went with them, is not
    // counted.
    EXPECT_EQ(rowAt(SidebarRow::Kind::Footer, "50").look.label, u"Show hidden (2)");

    // A folded category keeps the open channel, the unread one and the voice channels with people.
    store->servers().fold("501");
    // Of the channels still shown, folding takes only 509 away. 502 is open, 510 is unread and 508
    // has people in it, so these three stay under their folded headers.
    store->servers().fold("507");
    EXPECT_EQ(shape(), "g t:500 t:511 c:501 t:502 t:510 c:506 c:507 v:508 p:2 p:3 f:50");
    EXPECT_TRUE(rowAt(SidebarRow::Kind::Category, "501").folded);

    // Tapping the footer reveals everything and turns it into the way back.
    QTest::mouseClick(sidebar->list()->viewport(), Qt::LeftButton, {},
                      sidebar->list()->rowRect(rowOf(SidebarRow::Kind::Footer, "50")).center());
    EXPECT_TRUE(store->servers().revealed().contains("50"));
    EXPECT_EQ(rowAt(SidebarRow::Kind::Footer, "50").look.label, u"Hide muted again");
    // The muted channel of an unfolded category is back; the one in the folded category stays folded.
    EXPECT_GE(rowOf(SidebarRow::Kind::Text, "505"), 0);
    EXPECT_EQ(rowOf(SidebarRow::Kind::Text, "503"), -1);
}

TEST_F(ChannelSidebarTest, TheOpenChannelAndAMentionedMutedChannelAreNeverHidden)
{
    show();
    store->servers().setHidesMuted("50", true);
    // 503 is hidden by the line before, so finding it now shows that opening a muted channel
    // brings it back.
    store->place().openChannel("503");
    EXPECT_GE(rowOf(SidebarRow::Kind::Text, "503"), 0);
    // The message mentions account 1, the test's own. 505 is muted and not the open channel, so
    // the mention alone brings it back.
    dispatch("MESSAGE_CREATE", messageJson("30", "505", "2", R"("mentions":["1"])"));
    EXPECT_GE(rowOf(SidebarRow::Kind::Text, "505"), 0);
    EXPECT_EQ(rowAt(SidebarRow::Kind::Text, "505").mentions, 1);
}

TEST_F(ChannelSidebarTest, PeopleInVoiceShowTheirMarks)
{
    show();
    // Others follow their voice states: the sound they play wins over the microphone mark.
    EXPECT_TRUE(rowAt(SidebarRow::Kind::Person, "2").micOff);
    EXPECT_TRUE(rowAt(SidebarRow::Kind::Person, "3").live);
    dispatch("SOUND_PLAY", R"({"account_id":"2","sound_id":"7","name":"airhorn","end_ms":3000})");
    EXPECT_EQ(rowAt(SidebarRow::Kind::Person, "2").played, u"airhorn");
    EXPECT_FALSE(rowAt(SidebarRow::Kind::Person, "2").micOff);
    // The people in the room over the channel's voice_limit of 5.
    EXPECT_EQ(rowAt(SidebarRow::Kind::Voice, "508").count, u"2 of 5");

    // In the room myself: my row follows the engine, not my voice state, and speakers get rings.
    dispatch("VOICE_STATE_UPDATE", R"({"guild_id":"50","account_id":"1","channel_id":"508"})");
    // The voice state sent above says nothing of a muted microphone or a stream, so the marks
    // expected on row 1 can come only from these fields of the engine.
    voice.room = "508";
    voice.microphone = false;
    voice.sharing = true;
    voice.speakers = {"3"};
    services.rooms.insert("508", {"2", "3"});
    // The signals follow once all fields are set, since the rows are rebuilt or repainted from the
    // fields as they stand at that moment.
    Q_EMIT voice.phaseChanged();
    Q_EMIT voice.selfChanged();
    Q_EMIT voice.speakingChanged({"3"});
    EXPECT_TRUE(rowAt(SidebarRow::Kind::Voice, "508").look.selected);
    EXPECT_TRUE(rowAt(SidebarRow::Kind::Person, "1").micOff);
    EXPECT_TRUE(rowAt(SidebarRow::Kind::Person, "1").live);
    EXPECT_TRUE(rowAt(SidebarRow::Kind::Person, "3").speaking);
    EXPECT_FALSE(rowAt(SidebarRow::Kind::Person, "2").speaking);
    // The two others and the test's own account.
    EXPECT_EQ(rowAt(SidebarRow::Kind::Voice, "508").count, u"3 of 5");
}

// What each change of voice costs the list: the rows of that change alone, repainted in place.
struct VoiceChangeCase
{
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char *name;
    // Gets the running fixture and may make several changes; their repaints are collected into one
    // list.
    std::function<void(ChannelSidebarTest &)> change;
    QStringList updated;   // "p:3": the rows repainted in place; "all" when laid out again
};

class VoiceChanges : public ChannelSidebarTest, public testing::WithParamInterface<VoiceChangeCase> {};

// The sidebar starts in room 508 with accounts 2 and 3 and nobody speaking. An empty list of
// updates means that the change must not touch the rows at all.
const VoiceChangeCase kVoiceChanges[] = {
    {"speaker_starts", [](ChannelSidebarTest &t) { t.speak({"3"}, {"3"}); },
     {"p:3"}},
    {"speaker_stops_another_starts",
     [](ChannelSidebarTest &t) {
         t.speak({"3"}, {"3"});
         // The second call names both accounts as changed, so it repaints both in row order, 2
         // before 3. After the p:3 of the first call the whole list reads p:3, p:2, p:3.
         t.speak({"2"}, {"2", "3"});
     },
     {"p:3", "p:2", "p:3"}},
    {"someone_outside_the_room", [](ChannelSidebarTest &t) { t.speak({"7"}, {"7"}); },
     {}},
    {"mute_in_voice",
     [](ChannelSidebarTest &t) {
         // Account 3 stays in 508, so no row comes or goes and its own can be repainted in place.
         t.event("VOICE_STATE_UPDATE",
                                               R"({"guild_id":"50","account_id":"3","channel_id":"508","self_mute":true})");
     },
     {"p:3"}},
    {"joins_voice",
     [](ChannelSidebarTest &t) {
         // Account 4 was in no room, so this adds a row, and the list has to be laid out again.
         t.event("VOICE_STATE_UPDATE",
                                               R"({"guild_id":"50","account_id":"4","channel_id":"509"})");
     },
     {"all"}},
    {"voice_of_another_server",
     [](ChannelSidebarTest &t) {
         // The sidebar shows server 50, so a room filling up in server 60 must cost it nothing.
         t.event("VOICE_STATE_UPDATE",
                                               R"({"guild_id":"60","account_id":"4","channel_id":"609"})");
     },
     {}},
    {"typing_and_presence",
     [](ChannelSidebarTest &t) {
         // Account 2 has a row here, but a person's row in voice shows neither typing nor
         // presence.
         t.event("TYPING_START", R"({"channel_id":"502","account_id":"2"})");
         t.event("PRESENCE_UPDATE", R"({"account_id":"2","status":"idle"})");
     },
     {}},
};

TEST_P(VoiceChanges, RepaintOnlyTheRowsTheyChange)
{
    show();
    // Joining the room happens before the signal is connected below, so its own repaints do not
    // count towards the case.
    voice.room = "508";
    services.rooms.insert("508", {"2", "3"});
    Q_EMIT voice.phaseChanged();
    SidebarList &list = *sidebar->list();
    QStringList updated;
    QObject::connect(&list, &PaintedRows::rowsUpdated, &list, [&](const QList<int> &rows) {
        // Each updated row is written down by itself in the form of shape(), so the table can name
        // rows by id and not by number.
        for (const int row : rows)
            updated << shapeOf({list.rows()[row]});
    });
    // Laying out again gives the list a new buffer, while a repaint in place keeps the old one, so
    // the address tells them apart. Only the pointer is kept: a copy of the QList would share the
    // buffer and make the next write in place detach from it.
    const void *before = list.rows().constData();
    GetParam().change(*this);
    // A new layout covers every row, so "all" replaces whatever single repaints were collected
    // before it.
    if (list.rows().constData() != before)
        updated = {"all"};
    EXPECT_EQ(updated, GetParam().updated);
    // Whatever the path, the rows are those a fresh read gives.
    EXPECT_EQ(shape(), shapeOf(channel_rows::build(*store, &voice, actions.sidebar())));
    // This covers the rows that were not repainted too: one left with an old speaking mark would
    // disagree with the engine's set.
    for (const SidebarRow &row : list.rows()) {
        if (row.kind == SidebarRow::Kind::Person) {
            EXPECT_EQ(row.speaking, voice.speakers.contains(row.id)) << row.id.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sidebar, VoiceChanges, testing::ValuesIn(kVoiceChanges), CaseName());

// One drag of a person's row onto a channel, with the rights and the place of the one dragging,
// and what must come of it.
struct DropCase
{
    const char *name;
    // Gives the test's own account the moveMembers right; without it the permissions are empty.
    bool canMove;
    bool meInVoice;   // I sit in Room A with the engine
    // An account with a row in the sidebar. Accounts 2 and 3 have one in 508 from the start,
    // account 1 only when meInVoice is set.
    const char *dragged;
    const char *target;
    bool accepted;
    const char *sent;   // "join <id>", "patch <account> <channel>" or ""
};

// Everyone dragged here sits in 508, so 508 as a target means their own channel, 509 is the other
// voice channel and 502 a text channel. Moving oneself is a join even for a moderator, while
// moving someone else is a PATCH.
const DropCase kDrops[] = {
    {"member_moves_themselves", false, true, "1", "509", true, "join 509"},
    {"member_cannot_drop_onto_their_own_channel", false, true, "1", "508", false, ""},
    {"member_cannot_drag_someone_else", false, true, "2", "509", false, ""},
    {"member_out_of_voice_drags_nobody", false, false, "2", "509", false, ""},
    {"moderator_moves_someone", true, false, "2", "509", true, "patch 2 509"},
    {"moderator_moves_themselves_by_joining", true, true, "1", "509", true, "join 509"},
    {"moderator_cannot_drop_onto_the_same_channel", true, false, "3", "508", false, ""},
    {"nobody_lands_on_a_text_channel", true, false, "2", "502", false, ""},
};

class Drops : public ChannelSidebarTest, public testing::WithParamInterface<DropCase> {};

TEST_P(Drops, LandOnlyWhereTheRulesAllow)
{
    const DropCase &c = GetParam();
    backend.on("PATCH", "/api/v1/guilds/50/voice/2", FakeReply::raw(204));
    show(c.canMove ? R"(["moveMembers"])" : "[]");
    if (c.meInVoice) {
        // Both halves are needed: the voice state gives account 1 its row to drag, and the
        // engine's room tells the sidebar that the call is running here.
        dispatch("VOICE_STATE_UPDATE", R"({"guild_id":"50","account_id":"1","channel_id":"508"})");
        voice.room = "508";
        Q_EMIT voice.phaseChanged();
    }
    const int row = rowOf(SidebarRow::Kind::Person, c.dragged);
    ASSERT_GE(row, 0);
    // drop answers at once whether the target was accepted; the request that moves someone else
    // goes out later and is waited for below.
    EXPECT_EQ(sidebar->list()->drop(row, c.target), c.accepted);
    // Only the first word picks the checks. A join takes its channel from target, but the patch
    // checks are written for account 2 and channel 509, so a patch case with other ids needs them
    // and the scripted reply changed as well.
    const QString sent = QString::fromLatin1(c.sent);
    if (sent.startsWith(u"join")) {
        EXPECT_EQ(voice.joins, QStringList{c.target});
        // Joining by a drop opens the channel too, as the place in the store shows.
        EXPECT_EQ(store->place().channelId(), QString::fromLatin1(c.target));
    } else if (sent.startsWith(u"patch")) {
        ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("PATCH", "/api/v1/guilds/50/voice/2").isEmpty(); }));
        EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/guilds/50/voice/2").first().body, R"({"channel_id":"509"})");
    } else {
        // A refused drop must leave both ways of moving unused, the engine's join and the request
        // to the server.
        EXPECT_TRUE(voice.joins.isEmpty());
        EXPECT_TRUE(backend.requestsTo("PATCH", "/api/v1/guilds/50/voice/2").isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sidebars, Drops, testing::ValuesIn(kDrops), CaseName());

TEST_F(ChannelSidebarTest, ArrowsMoveEnterOpensAndTheMenuFollowsTheRights)
{
    show();
    SidebarList &list = *sidebar->list();
    list.setFocus();
    // Home lands on the first row that opens something; the gap is skipped.
    QTest::keyClick(&list, Qt::Key_Home);
    EXPECT_EQ(list.rows()[list.currentRow()].id, u"500");
    // From 500 the three steps go to 511, the header 501 and then 502: a category takes the
    // keyboard like a channel.
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.rows()[list.currentRow()].id, u"502");
    // Two steps back, over the header 501, to 511, which Return then opens.
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(store->place().channelId(), u"511");
    EXPECT_EQ(opened, 1);

    // Enter on a voice channel joins it; on a category it folds.
    list.setCurrentRow(rowOf(SidebarRow::Kind::Voice, "509"));
    // The fake voice only records the join, so the list of joins is the whole effect checked here.
    QTest::keyClick(&list, Qt::Key_Enter);
    EXPECT_EQ(voice.joins, QStringList{"509"});
    list.setCurrentRow(rowOf(SidebarRow::Kind::Category, "506"));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(store->servers().folded().contains("506"));

    // The menu key asks for the keyboard row's menu.
    QSignalSpy menus(&list, &PaintedRows::menuAsked);
    list.setCurrentRow(rowOf(SidebarRow::Kind::Text, "502"));
    QTest::keyClick(&list, Qt::Key_Menu);
    ASSERT_EQ(menus.size(), 1);
    // The signal's first argument is the row number, the same one that find gives.
    EXPECT_EQ(menus.first().first().toInt(), rowOf(SidebarRow::Kind::Text, "502"));
    // The menu key may have put up a real popup, which would hold the keyboard and mouse, so
    // visible popups are closed before the test goes on.
    for (QWidget *menu : QApplication::topLevelWidgets()) {
        if (menu->isVisible() && menu->windowType() == Qt::Popup)
            menu->close();
    }

    // A member without rights: a text channel offers the places at hand and notifications only,
    // a category offers nothing.
    EXPECT_EQ(labelsOf(sidebar->contextMenuOf(rowOf(SidebarRow::Kind::Text, "502"))),
              (QStringList{"Keep at hand", "Notifications"}));
    EXPECT_TRUE(sidebar->contextMenuOf(rowOf(SidebarRow::Kind::Category, "501")).isEmpty());
}

// The own-account area at the foot of the column stands over the rows: a row scrolled under it
// neither shows nor answers the pointer there.
TEST_F(ChannelSidebarTest, NoRowShowsOrAnswersUnderTheOwnAccountArea)
{
    show();
    // Low enough for the rows to run past the foot of the column, which the search below depends
    // on.
    sidebar->resize(280, 260);
    QCoreApplication::processEvents();
    SidebarList &list = *sidebar->list();
    // The height in the viewport where the space kept for the own-account area begins.
    const int foot = list.viewport()->height() - sidebar_metrics::bottomSpace;
    int under = -1;
    // Looks for the first row lying wholly between that height and the end of the viewport. A row
    // only partly in the foot would not do, because its centre could still be above it.
    for (int row = 0; row < int(list.rows().size()) && under < 0; ++row) {
        if (list.rowRect(row).top() >= foot && list.rowRect(row).bottom() < list.viewport()->height())
            under = row;
    }
    ASSERT_GE(under, 0) << "no row lies in the foot at this height";
    EXPECT_EQ(list.rowAt(list.rowRect(under).center()), -1);
    const QImage shown = list.viewport()->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    // One pixel at the left edge, just under the border, stands for the empty ground. Any row
    // painted in the foot would differ from it somewhere; every second pixel in both directions is
    // compared.
    const QColor ground = shown.pixelColor(0, int((foot + 1) * scale));
    for (int y = int((foot + 1) * scale); y < shown.height(); y += 2) {
        for (int x = 0; x < shown.width(); x += 2)
            ASSERT_EQ(shown.pixelColor(x, y), ground) << x << "," << y;
    }
}

TEST_F(ChannelSidebarTest, ScreenReadersHearRowsAsButtonsWithTheirState)
{
    show();
    // Hiding muted channels brings the footer row that is read at the end.
    store->servers().setHidesMuted("50", true);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sidebar->list());
    ASSERT_NE(list, nullptr);
    // One child for each row in the same order, which is why row numbers serve as child numbers
    // below.
    EXPECT_EQ(list->childCount(), int(sidebar->list()->rows().size()));
    QAccessibleInterface *category = list->child(rowOf(SidebarRow::Kind::Category, "501"));
    EXPECT_EQ(category->role(), QAccessible::Button);
    EXPECT_EQ(category->text(QAccessible::Name), u"Chat");
    EXPECT_TRUE(category->state().expanded);
    store->servers().fold("501");
    // Folding changes the rows, so the child is asked for again and the earlier interface is not
    // reused.
    EXPECT_TRUE(list->child(rowOf(SidebarRow::Kind::Category, "501"))->state().collapsed);
    // 502 is in the category just folded, but it is the open channel and so keeps its row.
    EXPECT_TRUE(list->child(rowOf(SidebarRow::Kind::Text, "502"))->state().selected);
    EXPECT_EQ(list->child(rowOf(SidebarRow::Kind::Person, "2"))->text(QAccessible::Value), u"Microphone off");
    EXPECT_EQ(list->child(rowOf(SidebarRow::Kind::Footer, "50"))->text(QAccessible::Name), u"Show hidden (2)");
}

TEST_F(ChannelSidebarTest, DeletingAChannelAsksFirstAndSendsOnlyWhenConfirmed)
{
    backend.on("DELETE", "/api/v1/channels/501", FakeReply::raw(204));
    show(R"(["manageChannels"])");
    // The sidebar has no parent here, so it is itself the window in which the dialog opens.
    QWidget &window = *sidebar;
    const int category = rowOf(SidebarRow::Kind::Category, "501");
    EXPECT_EQ(labelsOf(sidebar->contextMenuOf(category)), (QStringList{"Edit category", "Delete category"}));

    ASSERT_TRUE(choose(sidebar->contextMenuOf(category), "Delete category"));
    QDialog *asked = openDialog(&window);
    ASSERT_NE(asked, nullptr);
    // A category is asked about in the channel's words, with the "#" form of its name.
    EXPECT_EQ(asked->windowTitle(), u"Delete channel");
    buttonLabelled(asked, "Cancel")->click();
    // The first dialog must be gone before the second is asked for, or openDialog could find the
    // old one.
    ASSERT_TRUE(waitUntil([&] { return !asked->isVisible(); }));

    // The row number from above still holds, since cancelling has changed no rows.
    ASSERT_TRUE(choose(sidebar->contextMenuOf(category), "Delete category"));
    asked = openDialog(&window);
    ASSERT_NE(asked, nullptr);
    bool named = false;
    for (const QLabel *label : asked->findChildren<QLabel *>())
        named = named || label->text() == u"#Chat will be deleted with all its messages.";
    EXPECT_TRUE(named);
    buttonLabelled(asked, "Delete")->click();
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("DELETE", "/api/v1/channels/501").isEmpty(); }));
    // Exactly one request after two rounds: the cancelled one sent nothing.
    EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/channels/501").size(), 1);
}

TEST_F(ChannelSidebarTest, LeavingCancelledChangesNothing)
{
    // Scripted although it must not be used, so the empty list of requests below comes from the
    // cancelling and not from a missing route.
    backend.on("DELETE", "/api/v1/guilds/50/membership", FakeReply::raw(204));
    show();
    ServerMenu *menu = sidebar->serverMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(sidebar->headerTitle(), u"Guild");
    EXPECT_EQ(labelsOf(menu->groups()),
              (QStringList{"Notifications", "Hide muted channels", "Report", "Leave server"}));

    // The task is kept and not run to its end here, because it cannot finish before the question
    // is answered. After Cancel, runTask takes it to its end, and only then is it certain that no
    // request is coming.
    auto leaving = menu->run(ServerAct::Leave);
    QDialog *asked = openDialog(sidebar.get());
    ASSERT_NE(asked, nullptr);
    buttonLabelled(asked, "Cancel")->click();
    runTask(std::move(leaving));
    EXPECT_TRUE(backend.requestsTo("DELETE", "/api/v1/guilds/50/membership").isEmpty());
    EXPECT_NE(store->servers().guildView("50"), nullptr);

    // "Hide muted channels" is ticked once chosen.
    runTask(menu->run(ServerAct::HideMuted));
    EXPECT_TRUE(store->servers().hidesMuted("50"));
    // An entry is ticked when its detail holds a value; the groups are asked for again because the
    // earlier ones describe the time before the choice.
    bool ticked = false;
    for (const ActionGroup &group : menu->groups()) {
        for (const MessageAction &entry : group)
            ticked = ticked || (entry.label == u"Hide muted channels" && entry.detail.has_value());
    }
    EXPECT_TRUE(ticked);
}

TEST_F(ChannelSidebarTest, TheHeaderReadsServersAtHomeAndSitsOnTheCoverWhenThereIsOne)
{
    ready(R"({"guild":{"id":"61","name":"Covered","owner_id":"9","cover_url":"https://cdn.example/c.png"},)"
          R"("member_count":1,"permissions":[],"channels":[{"id":"610","name":"a","kind":"text","position":0}]})");
    // At home there is no server to describe, so the column has neither a list nor a server menu,
    // and callers must expect null from both.
    store->place().openHome();
    ChannelSidebar column(*store, nullptr, {}, actions.sidebar());
    EXPECT_EQ(column.headerTitle(), u"Servers");
    EXPECT_EQ(column.list(), nullptr);
    EXPECT_EQ(column.serverMenu(), nullptr);
    // The same column follows the place to the new server without being built again.
    store->place().openGuild("61");
    EXPECT_EQ(column.headerTitle(), u"Covered");
    ASSERT_NE(column.findChild<CoverHeader *>(), nullptr);
    EXPECT_EQ(column.serverMenu()->parentWidget(), column.findChild<CoverHeader *>());
}

TEST_F(ChannelSidebarTest, AServerWithoutChannelsOffersToCreateOneOnlyToManagers)
{
    // The same server is loaded again with other permissions, and each turn builds its own column
    // from them.
    for (const bool manage : {false, true}) {
        ready(R"({"guild":{"id":"60","name":"Bare","owner_id":"9"},"member_count":1,"permissions":)"
              + QByteArray(manage ? R"(["manageChannels"])" : "[]") + R"(,"channels":[]})");
        store->place().openGuild("60");
        ChannelSidebar bare(*store, nullptr, {}, actions.sidebar());
        ASSERT_NE(bare.emptyState(), nullptr);
        EXPECT_EQ(bare.list(), nullptr);
        // buttonLabelled gives null when there is no such button, so its presence must equal the
        // right to manage.
        EXPECT_EQ(buttonLabelled(bare.emptyState(), "Create channel") != nullptr, manage) << manage;
    }
}

// Every entry of the server menu, a channel's menu and a person's voice menu that opens a screen
// of another part: present and doing what it says while its screen is offered, absent while it
// is not (as the shell has it now). Notifications stand in both, always there.
struct EntryCase
{
    const char *name;
    // Chooses the branch of menuOf, and with it what row means.
    enum Menu { Server, Channel, Voice } menu;
    const char *row;     // the channel of a channel menu, the person of a voice menu
    const char *label;
    const char *call;    // what choosing it asked for
    // True for the notifications, which stay in the menu while no other screen is offered.
    bool always = false;
};

const EntryCase kEntries[] = {
    {"server_invite", EntryCase::Server, "", "Invite people", "invite 50"},
    {"server_create_channel", EntryCase::Server, "", "Create channel", "create 50 -"},
    {"server_settings", EntryCase::Server, "", "Server settings", "server settings 50"},
    {"server_report", EntryCase::Server, "", "Report", "report guild guild_id=50 Report the server"},
    {"server_notifications", EntryCase::Server, "", "Notifications", "notify Guild 50", true},
    {"voice_invite", EntryCase::Channel, "508", "Invite to channel", "voice invite 50 508"},
    {"voice_link", EntryCase::Channel, "508", "Copy channel link", "link 50 508"},
    {"voice_settings", EntryCase::Channel, "508", "Edit channel", "channel settings 50 508"},
    {"text_settings", EntryCase::Channel, "502", "Edit channel", "channel settings 50 502"},
    {"text_notifications", EntryCase::Channel, "502", "Notifications", "notify #general 502 inherits", true},
    {"person_volume", EntryCase::Voice, "2", "Volume", "volume 2"},
};

class Entries : public ChannelSidebarTest, public testing::WithParamInterface<EntryCase>
{
protected:
    // Builds the menu afresh on each call, so it reflects what is offered at that moment.
    QList<ActionGroup> menuOf(const EntryCase &c)
    {
        switch (c.menu) {
        case EntryCase::Server:
            return sidebar->serverMenu()->groups();
        case EntryCase::Channel:
            // Rows are found by kind and id together, and 508 is the only voice channel in the
            // table; another one would be looked for among the text channels. The QByteArray makes
            // this a comparison of the text and not of two pointers.
            return sidebar->contextMenuOf(rowOf(c.row == QByteArray("508") ? SidebarRow::Kind::Voice
                                                                          : SidebarRow::Kind::Text,
                                                QString::fromLatin1(c.row)));
        case EntryCase::Voice:
            return sidebar->voiceMenuOf(rowOf(SidebarRow::Kind::Person, QString::fromLatin1(c.row)));
        }
        return {};
    }
};

TEST_P(Entries, ShowAndRunWhileOfferedAndAreAbsentOtherwise)
{
    const EntryCase &c = GetParam();
    // Set before show(), so the sidebar is built with the call already in 508 and needs no signal.
    voice.room = QStringLiteral("508");
    // All the rights that the entries ask for are granted, so an entry can be missing only because
    // its screen is not offered.
    show(R"(["invite","manageChannels","moveMembers"])");
    for (const bool offered : {true, false}) {
        actions.offered = offered;
        // Cleared for each turn: an entry that is always there runs twice, and each turn must
        // record its own single call.
        actions.calls.clear();
        const QList<ActionGroup> groups = menuOf(c);
        const bool expected = offered || c.always;
        EXPECT_EQ(labelsOf(groups).contains(QString::fromUtf8(c.label)), expected) << offered;
        if (!expected)
            continue;
        ASSERT_TRUE(choose(groups, QString::fromUtf8(c.label))) << offered;
        EXPECT_EQ(actions.calls, QStringList{QString::fromUtf8(c.call)}) << offered;
    }
}

INSTANTIATE_TEST_SUITE_P(Sidebars, Entries, testing::ValuesIn(kEntries), CaseName());

// A team finder's session rows show only while their page is there, and the "Game sessions"
// label offers the server's sessions page only while that page is there.
class SessionsFound : public OfferedActions
{
public:
    // Answers with the same row whether offered or not, so a missing session row comes from the
    // withdrawn offer and not from an empty answer.
    QList<SidebarRow> sessionRows(const GuildView &) const override
    {
        SidebarRow session;
        session.kind = SidebarRow::Kind::Session;
        session.id = QStringLiteral("s1");
        return {session};
    }
};

TEST_F(ChannelSidebarTest, SessionEntriesShowOnlyWhileTheirPagesAreThere)
{
    show();
    SessionsFound found;
    for (const bool offered : {true, false}) {
        found.offered = offered;
        // The rows are built directly with the finder's actions; show() serves only to fill the
        // store and open the server.
        const QList<SidebarRow> rows = channel_rows::build(*store, &voice, found.sidebar());
        const QString built = shapeOf(rows);
        EXPECT_EQ(built.contains(u"e:s1"), offered) << offered;
        EXPECT_EQ(built.contains(u"l:sessions"), offered) << offered;
    }
    // Now with the server's games open. Where the label has a row, its action must be empty
    // exactly when the page is not offered.
    store->place().openServerGames();
    for (const bool offered : {true, false}) {
        found.offered = offered;
        for (const SidebarRow &row : channel_rows::build(*store, &voice, found.sidebar())) {
            if (row.id == u"sessions") {
                EXPECT_EQ(row.labelAction.isEmpty(), !offered) << offered;
            }
        }
    }
}

TEST_F(ChannelSidebarTest, RowsOfferOnlyTheHoverActionsWhoseScreensAreThere)
{
    // The member menu is about a known member, so account 2 is served here and waited for in each
    // turn before the menu is asked for.
    backend.on("GET", "/api/v1/guilds/50/members", FakeReply::json(200, "[" + memberJson("2", "Two") + "]"));
    for (const bool offered : {true, false}) {
        actions.offered = offered;
        actions.calls.clear();
        // Built anew in each turn, so the rows carry the hover actions that fit the current offer.
        show(R"(["invite","manageChannels"])");
        ASSERT_TRUE(waitUntil([&] { return store->servers().member("50", QStringLiteral("2")) != nullptr; }));
        const QList<RowAction> voiceActions{RowAction::Chat, RowAction::Invite, RowAction::Settings};
        const QList<RowAction> chatOnly{RowAction::Chat};
        // Chat stays in both turns because it needs no screen from another part; inviting and
        // settings go with theirs.
        EXPECT_EQ(hoverActions(rowAt(SidebarRow::Kind::Voice, "508"), true), offered ? voiceActions : chatOnly);
        const QList<RowAction> categoryActions{RowAction::Settings, RowAction::Create};
        EXPECT_EQ(hoverActions(rowAt(SidebarRow::Kind::Category, "501"), true),
                  offered ? categoryActions : QList<RowAction>());
        EXPECT_EQ(hoverActions(rowAt(SidebarRow::Kind::Text, "502"), true),
                  offered ? QList<RowAction>{RowAction::Settings} : QList<RowAction>());
        // A right click on a person in voice opens the member menu only where there is one.
        const int person = rowOf(SidebarRow::Kind::Person, "2");
        // Emitting the signal stands for the right click, so the test needs no mouse position over
        // the row. The recorded call names the server and then the account.
        Q_EMIT sidebar->list()->menuAsked(person, QPoint(10, 10));
        EXPECT_EQ(actions.calls, offered ? QStringList{"member menu 50 2"} : QStringList()) << offered;
    }
}

}  // namespace

} // namespace tarvolin
