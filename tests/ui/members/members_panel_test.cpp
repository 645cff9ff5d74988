// The member list over a real store: who sees the channel, the online and offline groups with
// their counts, the order of names whatever their case and script, the marks of each row, and the
// placeholder until the member list has loaded.
#include "ui/sidebars/sidebar_fixture.h"

#include "state/store/place.h"
#include "state/store/servers.h"
#include "ui/members/member_rows.h"
#include "ui/members/members_panel.h"

#include "support/named_cases.h"

#include <QScreen>
#include <QTest>

namespace tarvolin {

namespace {

// Owner 4; role 71 sees the private channel 701; channel 702 is private but open to everyone.
const QByteArray kServer =
    R"({"guild":{"id":"70","name":"Club","owner_id":"4"},"member_count":9,"permissions":[],)"
    R"("roles":[{"id":"71","name":"Mods","position":1,"permissions":[]},)"
    R"({"id":"70","name":"everyone","position":2,"permissions":[],"everyone":true}],)"
    R"("channels":[{"id":"700","name":"hall","kind":"text","position":0},)"
    R"({"id":"701","name":"staff","kind":"text","position":1,"private":true,"see":["71"]},)"
    R"({"id":"702","name":"open","kind":"text","position":2,"private":true,"see":["70"]},)"
    R"({"id":"703","name":"Den","kind":"voice","position":3}],)"
    R"("voice_states":[{"guild_id":"70","account_id":"6","channel_id":"703"}]})";

const QByteArray kMembers = "[" + memberJson("1", "Me") + "," + memberJson("2", "alice", R"(["71"])") + ","
                            + memberJson("3", "Bob") + "," + memberJson("4", "Zed") + ","
                            + memberJson("5", "Борис") + "," + memberJson("6", "анна") + ","
                            + memberJson("7", "Ёлка") + "," + memberJson("8", "Яна") + "]";

const QByteArray kPresences =
    R"("presences":[{"account_id":"2","status":"online","custom_status":{"text":"brb"},"activity":"Chess","game_id":"9"},)"
    R"({"account_id":"3","status":"idle","activity":"Go"},{"account_id":"5","status":"busy"},)"
    R"({"account_id":"6","status":"online","mobile":true,"activity":"Chess"},)"
    R"({"account_id":"7","status":"online"},{"account_id":"8","status":"offline"}])";

class MembersPanelTest : public SidebarFixture
{
protected:
    void open(const QString &channelId)
    {
        backend.on("GET", "/api/v1/guilds/70/members", FakeReply::json(200, kMembers));
        ready(kServer, kPresences);
        store->place().openGuild("70");
        store->place().openChannel(channelId);
        ASSERT_TRUE(waitUntil([&] { return store->servers().membersOf("70") != nullptr; }));
    }

    // The rows as the view shows them, top to bottom.
    static QList<MemberRow> shown(const MemberListView &view)
    {
        QList<MemberRow> rows;
        for (int row = 0; row < view.rows(); ++row)
            rows.append(view.row(row));
        return rows;
    }

    // "Label|name,name|Label|name": the rows as the panel lists them.
    static QString shapeOf(const QList<MemberRow> &rows)
    {
        QStringList parts;
        QStringList names;
        for (const MemberRow &row : rows) {
            if (row.kind == MemberRow::Kind::Label) {
                if (!names.isEmpty())
                    parts << names.join(u',');
                names.clear();
                parts << row.text;
            } else {
                names << row.text;
            }
        }
        if (!names.isEmpty())
            parts << names.join(u',');
        return parts.join(u'|');
    }
};

struct SeeCase
{
    const char *name;
    const char *channel;
    const char *shape;
};

const SeeCase kSees[] = {
    {"public_channel_lists_everyone", "700",
     "Online — 5|alice,Bob,анна,Борис,Ёлка|Offline — 3|Me,Zed,Яна"},
    {"private_channel_keeps_its_role_and_the_owner", "701", "Online — 1|alice|Offline — 1|Zed"},
    {"private_channel_open_to_everyone", "702",
     "Online — 5|alice,Bob,анна,Борис,Ёлка|Offline — 3|Me,Zed,Яна"},
};

class MemberSight : public MembersPanelTest, public testing::WithParamInterface<SeeCase> {};

// Names compare lower-cased in code-unit order: Latin before Cyrillic, and "ё" (U+0451) after
// "я" (U+044F).
TEST_P(MemberSight, ListsWhoSeesTheChannelByGroupAndName)
{
    open(QString::fromLatin1(GetParam().channel));
    const std::optional<QList<MemberRow>> rows = member_rows::build(*store);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(shapeOf(*rows), QString::fromUtf8(GetParam().shape));
}

INSTANTIATE_TEST_SUITE_P(Members, MemberSight, testing::ValuesIn(kSees), CaseName());

TEST(MemberSort, IgnoresCaseAndKeepsTheOrderOfEqualNames)
{
    QList<Member> members;
    for (const char *name : {"bob", "Alice", "ALICE", "Émile", "zoe", "Юля", "юрий", "alice"}) {
        Member member;
        member.displayName = QString::fromUtf8(name);
        member.accountId = QString::number(members.size());
        members.append(member);
    }
    member_rows::sortByName(members);
    QStringList order;
    for (const Member &member : members)
        order << member.displayName + u'#' + member.accountId.text();
    EXPECT_EQ(order, (QStringList{"Alice#1", "ALICE#2", "alice#7", "bob#0", "zoe#4", "Émile#3", "Юля#5", "юрий#6"}));
}

TEST_F(MembersPanelTest, RowsCarryPresenceVoiceAndOwnerMarks)
{
    open("700");
    const QList<MemberRow> rows = *member_rows::build(*store);
    const auto row = [&](const char *account) {
        return *std::find_if(rows.begin(), rows.end(), [&](const MemberRow &r) { return r.accountId == account; });
    };
    // A status line hides the game; without one the game is the line; in voice the voice line wins.
    EXPECT_EQ(row("2").line, u"brb");
    EXPECT_EQ(row("3").line, u"Playing Go");
    EXPECT_EQ(row("3").avatar.status, PresenceStatus::Idle);
    EXPECT_EQ(row("6").voiceChannel, u"Den");
    EXPECT_TRUE(row("6").line.isEmpty());
    EXPECT_EQ(row("6").avatar.status, PresenceStatus::Mobile);
    // Offline rows show neither a line nor a dot; the owner is marked in either group.
    EXPECT_TRUE(row("4").offline);
    EXPECT_TRUE(row("4").owner);
    EXPECT_EQ(row("4").avatar.status, std::nullopt);
    EXPECT_FALSE(row("2").owner);
}

TEST_F(MembersPanelTest, ShowsThePlaceholderUntilTheMembersHaveLoaded)
{
    backend.on("GET", "/api/v1/guilds/70/members", FakeReply::json(200, kMembers).delayed(200ms));
    ready(kServer, kPresences);
    store->place().openGuild("70");
    MembersPanel panel(*store, actions);
    EXPECT_NE(panel.placeholder(), nullptr);
    EXPECT_EQ(panel.view(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel.view() != nullptr; }));
    EXPECT_EQ(panel.view()->rows(), 10);   // two labels and eight members

    // A presence change moves a member between the groups.
    dispatch("PRESENCE_UPDATE", R"({"account_id":"4","status":"online"})");
    EXPECT_EQ(shapeOf(shown(*panel.view())), u"Online — 6|alice,Bob,Zed,анна,Борис,Ёлка|Offline — 2|Me,Яна");

    // Someone joining voice gets the voice line in place of their status line.
    dispatch("VOICE_STATE_UPDATE", R"({"guild_id":"70","account_id":"2","channel_id":"703"})");
    EXPECT_EQ(panel.view()->row(1).voiceChannel, u"Den");

    // Tapping a member opens their profile card.
    panel.resize(240, 600);
    panel.show();
    PaintedRows &view = *panel.view();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.rowRect(1).center());
    EXPECT_EQ(actions.calls, QStringList{"profile 2"});
}

TEST_F(MembersPanelTest, MembersOpenTheProfileCardAndTheirMenuOnlyWhereTheyAreOffered)
{
    backend.on("GET", "/api/v1/guilds/70/members", FakeReply::json(200, kMembers));
    ready(kServer, kPresences);
    store->place().openGuild("70");
    for (const bool offered : {true, false}) {
        actions.offered = offered;
        actions.calls.clear();
        MembersPanel panel(*store, actions);
        ASSERT_TRUE(waitUntil([&] { return panel.view() != nullptr; }));
        panel.resize(240, 600);
        panel.show();
        PaintedRows &view = *panel.view();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.rowRect(1).center());
        Q_EMIT view.menuAsked(1, view.viewport()->mapToGlobal(view.rowRect(1).center()));
        const QStringList expected = offered ? QStringList{"profile 2", "member menu 70 2"} : QStringList();
        EXPECT_EQ(actions.calls, expected) << offered;
    }
}

// One account's change updates its row alone, moved between the groups when its presence moves
// it there; a change that empties a group reads the list whole. Either way the rows are those a
// fresh read gives.
struct AccountChangeCase
{
    const char *name;
    const char *channel;
    const char *t;
    const char *d;
    QStringList updated;   // the texts of the rows repainted in place, in the order told
};

const AccountChangeCase kAccountChanges[] = {
    {"status_within_online", "700", "PRESENCE_UPDATE", R"({"account_id":"3","status":"busy"})", {"Bob"}},
    {"online_to_offline", "700", "PRESENCE_UPDATE", R"({"account_id":"2","status":"offline"})",
     {"Online — 4", "Offline — 4", "alice"}},
    {"offline_to_online", "700", "PRESENCE_UPDATE", R"({"account_id":"8","status":"online"})",
     {"Online — 6", "Offline — 2", "Яна"}},
    {"joins_voice", "700", "VOICE_STATE_UPDATE", R"({"guild_id":"70","account_id":"3","channel_id":"703"})",
     {"Bob"}},
    {"stranger", "700", "PRESENCE_UPDATE", R"({"account_id":"99","status":"online"})", {}},
    {"member_who_does_not_see_the_channel", "701", "PRESENCE_UPDATE", R"({"account_id":"3","status":"busy"})", {}},
    {"last_of_a_group_goes", "701", "PRESENCE_UPDATE", R"({"account_id":"2","status":"offline"})", {}},
};

class AccountChanges : public MembersPanelTest, public testing::WithParamInterface<AccountChangeCase>
{
protected:
    // Every field a row paints, one row per line.
    static QString describe(const QList<MemberRow> &rows)
    {
        QStringList lines;
        for (const MemberRow &row : rows)
            lines << QStringList{row.text, row.accountId.text(), QString::number(row.offline),
                                 row.avatar.status ? wireName(*row.avatar.status) : QString(),
                                 row.line, row.voiceChannel}
                         .join(u'|');
        return lines.join(u'\n');
    }
};

TEST_P(AccountChanges, UpdateOnlyTheirRows)
{
    const AccountChangeCase &c = GetParam();
    open(QString::fromLatin1(c.channel));
    MembersPanel panel(*store, actions);
    ASSERT_NE(panel.view(), nullptr);
    MemberListView &view = *panel.view();
    QStringList updated;
    QObject::connect(&view, &PaintedRows::rowsUpdated, &view, [&](const QList<int> &rows) {
        for (const int row : rows)
            updated << view.row(row).text;
    });
    dispatch(QString::fromLatin1(c.t), c.d);
    EXPECT_EQ(updated, c.updated);
    EXPECT_EQ(describe(shown(view)), describe(*member_rows::build(*store)));
}

INSTANTIATE_TEST_SUITE_P(Members, AccountChanges, testing::ValuesIn(kAccountChanges), CaseName());

// A member's new row put into the shown list by the view alone: found among equal names by
// account, moved between the groups or within one, and laid out as a fresh list would be.
struct MoveCase
{
    const char *name;
    const char *account;
    const char *text;
    bool offline;
    const char *shape;   // labels, then the members' accounts; empty when the view refuses
};

const MoveCase kMoves[] = {
    {"later_of_equal_names_goes_offline", "3", "Bob", true, "Online — 2|1,2|Offline — 3|3,4,5"},
    {"earlier_of_equal_names_goes_offline", "2", "bob", true, "Online — 2|1,3|Offline — 3|2,4,5"},
    {"comes_online_after_equal_names", "4", "bob", false, "Online — 4|1,2,3,4|Offline — 1|5"},
    {"comes_online_at_the_top", "5", "aaron", false, "Online — 4|5,1,2,3|Offline — 1|4"},
    {"renamed_within_the_group", "1", "zed", false, "Online — 3|2,3,1|Offline — 2|4,5"},
    {"renamed_and_gone_offline", "1", "Dee", true, "Online — 2|2,3|Offline — 3|4,5,1"},
    {"status_only", "2", "bob", false, "Online — 3|1,2,3|Offline — 2|4,5"},
    {"not_listed", "9", "Ann", false, ""},
};

MemberRow label(bool offline, int count)
{
    MemberRow row;
    row.kind = MemberRow::Kind::Label;
    row.text = member_rows::groupLabel(offline, count);
    row.offline = offline;
    return row;
}

MemberRow member(const char *account, const char *name, bool offline)
{
    MemberRow row;
    row.accountId = QString::fromLatin1(account);
    row.text = QString::fromUtf8(name);
    row.avatar.name = row.text;
    row.avatar.size = 32;
    row.offline = offline;
    return row;
}

// Three online members, two of them of equal names, and two offline.
void showFive(MemberListView &view)
{
    view.resize(240, 600);
    view.setRows({label(false, 3), member("1", "Ann", false), member("2", "bob", false), member("3", "Bob", false),
                  label(true, 2), member("4", "Cy", true), member("5", "Dee", true)});
    view.show();
}

// What the window shows, shifted pixels included, and what painting it whole gives.
QImage shownPixels(MemberListView &view)
{
    return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage wholePixels(MemberListView &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class MemberMoves : public MembersPanelTest, public testing::WithParamInterface<MoveCase>
{
protected:
    static QString accountsOf(const MemberListView &view)
    {
        QStringList parts;
        QStringList accounts;
        for (const MemberRow &row : shown(view)) {
            if (row.kind == MemberRow::Kind::Member) {
                accounts << row.accountId.text();
                continue;
            }
            if (!accounts.isEmpty())
                parts << accounts.join(u',');
            accounts.clear();
            parts << row.text;
        }
        parts << accounts.join(u',');
        return parts.join(u'|');
    }
};

TEST_P(MemberMoves, PlaceTheRowWhereAFreshListWould)
{
    const MoveCase &c = GetParam();
    MemberListView view;
    showFive(view);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    const bool placed = view.placeMember(member(c.account, c.text, c.offline));
    EXPECT_EQ(placed, *c.shape != 0);
    if (!placed)
        return;
    EXPECT_EQ(accountsOf(view), QString::fromUtf8(c.shape));
    MemberListView fresh;
    fresh.resize(view.size());
    fresh.setRows(shown(view));
    const auto place = [](const QRect &rect) { return std::pair(rect.top(), rect.height()); };
    for (int row = 0; row <= view.rows(); ++row)
        EXPECT_EQ(place(view.rowRect(row)), place(fresh.rowRect(row))) << row;
    QCoreApplication::processEvents();
    EXPECT_EQ(shownPixels(view), wholePixels(view));
}

INSTANTIATE_TEST_SUITE_P(Members, MemberMoves, testing::ValuesIn(kMoves), CaseName());

// The labels are kept laid out by their text: a move and its undoing show each count again as
// it was, through a label laid out before.
TEST_F(MembersPanelTest, AMoveUndoneShowsTheListAsBefore)
{
    MemberListView view;
    showFive(view);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    const QImage before = shownPixels(view);
    for (const bool offline : {true, false}) {
        ASSERT_TRUE(view.placeMember(member("1", "Ann", offline)));
        QCoreApplication::processEvents();
        EXPECT_EQ(view.row(0).text, member_rows::groupLabel(false, offline ? 2 : 3));
        EXPECT_EQ(shownPixels(view), wholePixels(view)) << offline;
    }
    EXPECT_EQ(shownPixels(view), before);
}

}  // namespace

} // namespace tarvolin
