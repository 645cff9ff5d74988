// Which actions a viewer is offered on a person, by rights, rank, relationship and place.

#include "servers_fixture.h"

#include "ui/servers/member_acts.h"
#include "ui/servers/member_menu.h"

#include "support/named_cases.h"

namespace tarvolin {

namespace {

// One viewer, one person and the acts expected between them, in menu order. Account 1 is the
// viewer, so a target of "1" means the viewer's own row.
struct ActsCase
{
    const char *name;
    QByteArray owner;         // of server 10
    QByteArray permissions;   // the viewer's there
    QByteArray myRoles;       // the viewer's in the member list; empty: the list does not hold me
    QByteArray target;        // the person's account id
    QByteArray targetRoles;
    QByteArray relationship;  // the kind with the person, empty for none
    bool timedOut = false;
    bool inServer = true;
    // Which screens the caller can open; the default offers them all. The first flag is the
    // profile, and with all three off the profile, message and report acts drop out.
    MemberOffers offers{};
    const char *expected;
};

// The names are indexed by the enum's value, so they must stay in the order of MemberAct; an act
// added in the middle shifts those after it.
QString actNames(const QList<MemberAct> &acts)
{
    static const char *const names[] = {"profile", "message", "roles", "timeout", "lift", "kick",
                                        "ban", "transfer", "unfriend", "block", "unblock", "report"};
    QStringList out;
    for (const MemberAct act : acts)
        out << names[int(act)];
    return out.join(' ');
}

// Role 11 ranks above role 12 in the fixture's server. Time-out, kick and ban need the kickBan
// right and a higher rank: 11 over 12 passes, 11 over 11 does not, and a viewer whose own roles
// are not loaded outranks nobody, not even a person without roles. The owner needs no rank and
// alone gets transfer, while manageRoles works without outranking. Outside a server all of these
// vanish, whatever the rights.
const ActsCase kActs[] = {
    {"own_row_plain", "9", "", "[]", "1", "[]", "", false, true, {}, "profile"},
    {"own_row_manager", "9", R"("manageRoles","kickBan")", "[]", "1", "[]", "", false, true, {}, "profile roles"},
    {"own_row_owner", "1", R"("manageRoles","kickBan")", "[]", "1", "[]", "", false, true, {}, "profile"},
    {"own_row_nothing_at_all", "1", R"("manageRoles")", "[]", "1", "[]", "", false, true, {false, true, true}, ""},
    {"stranger_no_rights", "9", "", "[]", "5", "[]", "", false, true, {}, "profile message block report"},
    {"owner_seen_by_manager", "5", R"("manageRoles","kickBan")", R"(["11"])", "5", "[]", "", false, true, {},
     "profile message block report"},
    {"equal_rank_no_moderation", "9", R"("kickBan")", R"(["11"])", "5", R"(["11"])", "", false, true, {},
     "profile message block report"},
    {"higher_rank_moderates", "9", R"("kickBan")", R"(["11"])", "5", R"(["12"])", "", false, true, {},
     "profile message timeout kick ban block report"},
    {"timed_out_member_lifts", "9", R"("kickBan")", R"(["11"])", "5", R"(["12"])", "", true, true, {},
     "profile message lift kick ban block report"},
    {"owner_moderates_all_and_hands_over", "1", R"("kickBan","manageRoles")", "", "5", R"(["11"])", "friend", false,
     true, {}, "profile message roles timeout kick ban transfer unfriend block report"},
    {"members_not_loaded_outranks_nobody", "9", R"("kickBan")", "", "5", "[]", "", false, true, {},
     "profile message block report"},
    {"roles_needs_no_outranking", "9", R"("manageRoles")", "[]", "5", R"(["11"])", "", false, true, {},
     "profile message roles block report"},
    {"blocked_gets_unblock", "9", "", "[]", "5", "[]", "blocked", false, true, {}, "profile message unblock report"},
    {"incoming_request_no_unfriend", "9", "", "[]", "5", "[]", "incoming", false, true, {},
     "profile message block report"},
    {"outside_a_server", "1", R"("kickBan","manageRoles")", "[]", "5", "[]", "friend", false, false, {},
     "profile message unfriend block report"},
    {"without_profile_message_report", "9", "", "[]", "5", "[]", "", false, true, {false, false, false}, "block"},
};

} // namespace

class MemberActs : public ServersFixture, public testing::WithParamInterface<ActsCase> {};

TEST_P(MemberActs, FollowRightsRankAndRelationship)
{
    const ActsCase &c = GetParam();
    // A relationship is keyed by the person's account id, and an empty kind stands for no entry at
    // all.
    const QByteArray relationships = c.relationship.isEmpty()
        ? QByteArray("[]")
        : R"([{"account_id":")" + c.target + R"(","username":"five","display_name":"Five","kind":")" + c.relationship
              + R"("}])";
    readyWith(serverJson(c.owner, c.permissions), relationships);
    QByteArrayList members;
    // An empty string leaves the viewer out of the list, while "[]" puts them in it without roles.
    // The two differ for rank, so they must not be merged.
    if (!c.myRoles.isEmpty())
        members << memberJson("1", "Me", c.myRoles);
    // On the viewer's own row the second person gets id 8, so that account 1 is not listed twice.
    members << memberJson(c.target == "1" ? "8" : c.target, "Five", c.targetRoles);
    loadMembers(members);

    Member member;
    member.accountId = QString::fromLatin1(c.target);
    member.displayName = QStringLiteral("Five");
    // Takes the ids out of the JSON text: ["11"] becomes 11. For "[]" nothing is left, and
    // SkipEmptyParts keeps that from turning into one empty role id.
    for (const QString &id : QString::fromLatin1(c.targetRoles).remove('[').remove(']').remove('"').split(',', Qt::SkipEmptyParts))
        member.roleIds << id;
    // Ten minutes ahead, so the time-out is still running when the acts are worked out.
    if (c.timedOut)
        member.timeoutUntil = QDateTime::currentDateTimeUtc().addSecs(600);
    const std::optional<QString> guild = c.inServer ? std::optional<QString>("10") : std::nullopt;
    EXPECT_EQ(actNames(memberActs(*store, guild, member, c.offers)), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Menu, MemberActs, testing::ValuesIn(kActs), CaseName());

class MemberMenuEntries : public ServersFixture {};

TEST_F(MemberMenuEntries, PastTimeOutOffersTimeOut)
{
    readyWith(serverJson("1", R"("kickBan")"));
    Member member;
    member.accountId = QStringLiteral("5");
    // A time-out that ended a minute ago is still set on the member but counts as none, so the end
    // time has to be compared with the clock.
    member.timeoutUntil = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QList<MemberAct> acts = memberActs(*store, QStringLiteral("10"), member, {});
    EXPECT_TRUE(acts.contains(MemberAct::Timeout));
    EXPECT_FALSE(acts.contains(MemberAct::Lift));
}

TEST_F(MemberMenuEntries, LeaveOutScreensThatAreNotThere)
{
    readyWith(serverJson("9", ""));
    Member member;
    member.accountId = QStringLiteral("5");
    // With the screens switched off, profile and report disappear, while message and block remain
    // because they do not depend on them.
    actions.offered = false;
    const MemberMenu menu(*store, QStringLiteral("10"), member, actions, actions);
    EXPECT_EQ(actNames(menu.acts()), QStringLiteral("message block"));
    actions.offered = true;
    const MemberMenu shown(*store, QStringLiteral("10"), member, actions, actions);
    // The entries write the picked act here when run, so it has to outlive them. Running one only
    // records the choice, which is checked last.
    std::optional<MemberAct> chosen;
    const QList<MessageAction> entries = shown.entries(chosen);
    // Profile, message, block and report, in that order, so index 2 is block and index 3 is
    // report.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_FALSE(entries[0].danger);
    EXPECT_TRUE(entries[2].danger);   // block
    entries[3].action();
    EXPECT_EQ(chosen, MemberAct::Report);
}

} // namespace tarvolin
