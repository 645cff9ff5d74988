// The composer's references: the typed query, inserting a pick, the completion list and its
// ranking, and the round trip between readable names and reference tokens.
#include "ui/composer/mention_choices.h"
#include "ui/text/wire_forms.h"

#include "support/qt_printers.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

// Builds a value with a collapsed selection. The default -2 means the end of the text; -1 could
// not serve, since it stands for no selection in the cases below.
EditingValue caretAt(const QString &text, qsizetype caret = -2)
{
    EditingValue value{text};
    value.selectionStart = value.selectionEnd = caret == -2 ? text.size() : caret;
    return value;
}

// An empty optional means that no query is being typed, while an empty string means that the
// trigger stands there with nothing behind it yet. The first opens no list, the second matches
// everything.
struct QueryCase {
    const char *name;
    EditingValue value;
    std::optional<QString> mention;
    std::optional<QString> channel;
};

// The longest query still accepted. It must stay above kQueries, which reads it during static
// initialization; within one file that runs from top to bottom.
const QString k32 = QString(32, u'a');

// A trigger counts at the start of the text or after white space, a no-break space included. From
// there to the caret come at most 32 characters, without white space or another trigger. Text
// behind the caret is ignored: "@anna" with the caret at 3 gives "an". A selected range, a missing
// selection or a caret beyond the text gives no query.
const QueryCase kQueries[] = {
    {"lone_at_start", caretAt(QStringLiteral("@")), QString(), std::nullopt},
    {"after_space", caretAt(QStringLiteral("hi @an")), QStringLiteral("an"), std::nullopt},
    {"after_line_break", caretAt(QStringLiteral("hi\n#gen")), std::nullopt, QStringLiteral("gen")},
    {"after_nbsp", caretAt(QStringLiteral("hi\u00A0@an")), QStringLiteral("an"), std::nullopt},
    {"after_letter", caretAt(QStringLiteral("mail@an")), std::nullopt, std::nullopt},
    {"caret_inside_word", caretAt(QStringLiteral("@anna"), 3), QStringLiteral("an"), std::nullopt},
    {"selection_not_collapsed", EditingValue{QStringLiteral("@anna"), 1, 3}, std::nullopt, std::nullopt},
    {"no_selection", EditingValue{QStringLiteral("@anna"), -1, -1}, std::nullopt, std::nullopt},
    {"32_characters", caretAt(u'@' + k32), k32, std::nullopt},
    {"33_characters", caretAt(u'@' + k32 + u'a'), std::nullopt, std::nullopt},
    {"space_ends_the_word", caretAt(QStringLiteral("@an ")), std::nullopt, std::nullopt},
    {"second_trigger_inside", caretAt(QStringLiteral("@a#b")), std::nullopt, std::nullopt},
    {"double_trigger", caretAt(QStringLiteral("@@a")), std::nullopt, std::nullopt},
    {"caret_past_the_end", EditingValue{QStringLiteral("@a"), 9, 9}, std::nullopt, std::nullopt},
};

class TypedQueries : public testing::TestWithParam<QueryCase> {};

// Both functions run on each row, so the table also checks that an @ word is never taken for a
// channel query, nor a # word for a mention.
TEST_P(TypedQueries, FindTheWordBeforeTheCaret)
{
    EXPECT_EQ(mentionQuery(GetParam().value), GetParam().mention);
    EXPECT_EQ(channelQuery(GetParam().value), GetParam().channel);
}

INSTANTIATE_TEST_SUITE_P(Wire, TypedQueries, testing::ValuesIn(kQueries),
                         CaseName());

// The trigger and the query before the caret give way to the trigger, the pick and one space. "hi
// @anna " has nine characters, so the caret lands at 9.
TEST(InsertChoice, ReplacesTheTypedWordAndPutsTheCaretBehindTheSpace)
{
    const EditingValue done = insertChoice(caretAt(QStringLiteral("hi @an")), u'@', QStringLiteral("anna"));
    EXPECT_EQ(done.text, "hi @anna ");
    EXPECT_EQ(done.selectionStart, 9);
    EXPECT_EQ(done.selectionEnd, 9);
    EXPECT_EQ(done.composingStart, -1);

    // Text behind the caret is kept untouched, its leading space too, so two spaces follow the
    // name. The caret goes between them, at 6.
    const EditingValue middle = insertChoice(caretAt(QStringLiteral("@an and more"), 3), u'@', QStringLiteral("anna"));
    EXPECT_EQ(middle.text, "@anna  and more");
    EXPECT_EQ(middle.selectionStart, 6);

    const EditingValue channel = insertChoice(caretAt(QStringLiteral("see #ge")), u'#', QStringLiteral("general"));
    EXPECT_EQ(channel.text, "see #general ");
    EXPECT_EQ(channel.selectionStart, 13);
}

// Only the display name is read as UTF-8; the id and the username are taken as Latin-1, so keep
// those two to ASCII in test data.
Member member(const char *id, const char *username, const char *display)
{
    Member m;
    m.accountId = QString::fromLatin1(id);
    m.username = QLatin1String(username);
    m.displayName = QString::fromUtf8(display);
    return m;
}

Role role(const char *id, const char *name, bool everyone = false)
{
    Role r;
    r.id = QLatin1String(id);
    r.name = QString::fromUtf8(name);
    r.everyone = everyone;
    return r;
}

// The name is read as UTF-8 because one test adds a channel with a Cyrillic name.
Channel channel(const char *id, const char *name, ChannelKind kind = ChannelKind::Text)
{
    Channel c;
    c.id = QLatin1String(id);
    c.name = QString::fromUtf8(name);
    c.kind = kind;
    return c;
}

// The shared data for the list and wire tests. The people are picked so that "an" finds each in a
// different way: anna by the start of the username, joanna inside it, zed only through the display
// name Hannah. The expected lists and tokens below rest on these names, ids and their order.
MentionPlace server(bool canMentionAll = true)
{
    MentionPlace place;
    place.kind = MentionPlace::Kind::Server;
    place.members = {member("1", "anna", "Anna K"), member("2", "bob", "Bob"),
                     member("3", "joanna", "Jo"), member("4", "zed", "Hannah")};
    // The role flagged as everyone belongs to the place but is never offered as a role. "Team" is
    // the beginning of "Team lead", which the longest-match cases need.
    place.roles = {role("9", "@everyone", true), role("10", "Team"), role("11", "Team lead"),
                   role("12", "Annalists")};
    // The voice channel is there to be left out of the choices, and "Annals" with its capital to
    // test the ranking by stored name.
    place.channels = {channel("20", "general"), channel("21", "Voice", ChannelKind::Voice),
                      channel("22", "games-an"), channel("23", "Annals")};
    place.canMentionAll = canMentionAll;
    return place;
}

// The list as "trigger+insert" joined by spaces.
QString inserts(const QList<MentionChoice> &choices)
{
    QStringList parts;
    for (const MentionChoice &choice : choices)
        parts.append(choice.trigger + choice.insert);
    return parts.join(u' ');
}

TEST(MentionChoices, RankUsernamePrefixesFirstThenRolesThenEveryoneAndHere)
{
    const MentionPlace place = server();
    // "an": anna (prefix), joanna (inside), zed (display name) — then the role, no everyone.
    EXPECT_EQ(inserts(mentionChoices(place, QStringLiteral("An"), u"E"_qs, u"H"_qs)),
              "@anna @joanna @zed @Annalists");
    // Letter case in the query does not matter.
    EXPECT_EQ(inserts(mentionChoices(place, QStringLiteral("EV"), u"E"_qs, u"H"_qs)), "@everyone");
    // People and roles match anywhere in the name, but everyone and here only from their start:
    // "here" contains an "e" and is still missing.
    EXPECT_EQ(inserts(mentionChoices(place, QStringLiteral("e"), u"E"_qs, u"H"_qs)),
              "@zed @Team @Team lead @everyone");
    EXPECT_EQ(inserts(mentionChoices(place, QStringLiteral("h"), u"E"_qs, u"H"_qs)), "@zed @here");
    // The empty query offers everyone, in order, as far as eight allow.
    EXPECT_EQ(inserts(mentionChoices(place, QString(), u"E"_qs, u"H"_qs)),
              "@anna @bob @joanna @zed @Team @Team lead @Annalists @everyone");
    // The label shown is the text passed in, while the inserted word stays "everyone" in any
    // language.
    const QList<MentionChoice> all = mentionChoices(place, QStringLiteral("ev"), QStringLiteral("Everyone on the server"), u"H"_qs);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].label, "Everyone on the server");
    EXPECT_FALSE(all[0].member || all[0].role || all[0].channel);
}

// Nine people match, and so do two roles from server(). The list stops at eight and its last entry
// is still a person, so roles only fill what people leave free.
TEST(MentionChoices, PeoplePushTheRestOutOfEight)
{
    MentionPlace place = server();
    place.members.clear();
    for (int i = 0; i < 9; ++i)
        place.members.append(member("1", qPrintable(QStringLiteral("team%1").arg(i)), "x"));
    EXPECT_EQ(mentionChoices(place, QStringLiteral("team"), u"E"_qs, u"H"_qs).size(), 8);
    EXPECT_TRUE(mentionChoices(place, QStringLiteral("team"), u"E"_qs, u"H"_qs).last().member);
}

// The kind of place decides, not its data: both copies still hold roles and channels, yet a
// conversation offers people only and home offers nobody.
TEST(MentionChoices, FollowThePlace)
{
    MentionPlace conversation = server();
    conversation.kind = MentionPlace::Kind::Conversation;
    EXPECT_EQ(inserts(mentionChoices(conversation, QString(), u"E"_qs, u"H"_qs)), "@anna @bob @joanna @zed");
    EXPECT_EQ(inserts(channelChoices(conversation, QString())), "");
    MentionPlace home = server();
    home.kind = MentionPlace::Kind::Home;
    EXPECT_TRUE(mentionChoices(home, QString(), u"E"_qs, u"H"_qs).isEmpty());
    // Without "mentionAll": no roles, no everyone, no here.
    EXPECT_EQ(inserts(mentionChoices(server(false), QStringLiteral("e"), u"E"_qs, u"H"_qs)), "@zed");
    EXPECT_TRUE(rolesHere(server(false)).isEmpty());
    // Three of the four roles, as the one flagged as everyone is left out.
    EXPECT_EQ(rolesHere(server()).size(), 3);
}

// Two rules apply in turn. A channel is kept if its name contains the query in any letter case;
// then names that begin with the query exactly as stored move to the front, and the others keep
// the order of the place.
TEST(ChannelChoices, OfferTextChannelsWithStoredNamePrefixesFirst)
{
    const MentionPlace place = server();
    EXPECT_EQ(inserts(channelChoices(place, QStringLiteral("an"))), "#games-an #Annals");
    // "Annals" does not begin with "an" as stored; lower-casing the query does not change that.
    EXPECT_EQ(inserts(channelChoices(place, QStringLiteral("gen"))), "#general");
    EXPECT_EQ(inserts(channelChoices(place, QString())), "#general #games-an #Annals");
    // The name matches, but the channel is not of the text kind.
    EXPECT_EQ(inserts(channelChoices(place, QStringLiteral("voice"))), "");
    // No stored name begins with a lower-case "a", so the order stays.
    EXPECT_EQ(inserts(channelChoices(place, QStringLiteral("a"))), "#general #games-an #Annals");
}

struct WireCase {
    const char *name;
    const char16_t *typed;
    const char16_t *wire;
};

// A username is looked up as the whole word, and a dot belongs to it: "@anna." looks for "anna."
// and finds nobody, while "!" ends the word. Letter case must match, so "@Anna" stays. Roles are
// matched by their full names, spaces included, the longest first, and no letter may touch either
// end: "@Teams" and "x@Team" stay. Whatever finds no match is left as typed.
const WireCase kWire[] = {
    {"person", u"hi @anna!", u"hi <@1>!"},
    {"two_people", u"@anna @joanna", u"<@1> <@3>"},
    {"dot_taken_into_the_word", u"thanks @anna.", u"thanks @anna."},
    {"capital_stays", u"@Anna", u"@Anna"},
    {"after_letter_stays", u"a@anna", u"a@anna"},
    {"after_dot_stays", u"x.@anna", u"x.@anna"},
    {"unknown_stays", u"@nobody", u"@nobody"},
    {"everyone_and_here_stay_plain", u"@everyone @here", u"@everyone @here"},
    {"longest_role_first", u"@Team lead now", u"<@&11> now"},
    {"shorter_role", u"@Team, go", u"<@&10>, go"},
    // The role pattern backtracks to the shorter role when a letter follows the longer one.
    {"team_leader_takes_the_shorter_role", u"@Team leader", u"<@&10> leader"},
    {"role_followed_by_letter_stays", u"@Teams", u"@Teams"},
    {"role_after_letter_stays", u"x@Team", u"x@Team"},
    {"role_beats_username", u"@bob", u"<@&13>"},
    {"channel", u"see #general,", u"see <#20>,"},
    {"channel_after_ampersand_stays", u"&#general", u"&#general"},
    {"channel_after_letter_stays", u"a#general", u"a#general"},
    {"voice_channel_stays", u"#Voice", u"#Voice"},
    {"channel_with_unicode_name", u"#чат-1", u"<#24>"},
    {"channel_prefix_only_stays", u"#gen", u"#gen"},
};

class ToWire : public testing::TestWithParam<WireCase> {};

TEST_P(ToWire, WritesTokensForKnownNames)
{
    MentionPlace place = server();
    // A person is called bob as well, with id 2. The expected <@&13> shows that roles are tried
    // before usernames.
    place.roles.append(role("13", "bob"));
    place.channels.append(channel("24", "чат-1"));
    // peopleHere, channelsHere and rolesHere narrow the place to what may be written, which is why
    // "#Voice" stays plain although the channel exists.
    EXPECT_EQ(toWire(QString::fromUtf16(GetParam().typed), peopleHere(place), channelsHere(place), rolesHere(place)),
              QString::fromUtf16(GetParam().wire));
}

INSTANTIATE_TEST_SUITE_P(Wire, ToWire, testing::ValuesIn(kWire),
                         CaseName());

// With an empty name the role would match every bare "@", so "a @ b" would gain a role token.
TEST(ToWire, RolesWithEmptyNamesAreNeverWritten)
{
    EXPECT_EQ(toWire(QStringLiteral("a @ b"), {}, {}, {role("1", "")}), "a @ b");
}

// Builds the lookups that fromWire reads names from. Each lambda holds its own copy of the place,
// so the result may outlive the argument. Without onServer the role and channel lookups stay
// unset, and fromWire then leaves such tokens as they are.
ReferenceNames namesOf(const MentionPlace &place, bool onServer)
{
    ReferenceNames names;
    names.username = [place](const QString &id) -> std::optional<QString> {
        for (const Member &m : place.members) {
            if (m.accountId == id)
                return m.username;
        }
        return std::nullopt;
    };
    if (!onServer)
        return names;
    names.roleName = [place](const QString &id) -> std::optional<QString> {
        for (const Role &r : place.roles) {
            if (r.id == id)
                return r.name;
        }
        return std::nullopt;
    };
    // Unlike channelsHere this does not look at the kind, so a voice channel gets its name back
    // too.
    names.channelName = [place](const QString &id) -> std::optional<QString> {
        for (const Channel &c : place.channels) {
            if (c.id == id)
                return c.name;
        }
        return std::nullopt;
    };
    return names;
}

// Editing a message must not change it: the wire text is turned into names and back with the same
// place and has to come out identical. "@here" has no token and passes through plain both ways.
TEST(FromWire, ReadsTokensBackAndRoundTrips)
{
    const MentionPlace place = server();
    const QString typed = QStringLiteral("@anna and @Team lead: see #general and #games-an, @here");
    const QString wire = toWire(typed, peopleHere(place), channelsHere(place), rolesHere(place));
    EXPECT_EQ(wire, "<@1> and <@&11>: see <#20> and <#22>, @here");
    EXPECT_EQ(fromWire(wire, namesOf(place, true)), typed);
    EXPECT_EQ(toWire(fromWire(wire, namesOf(place, true)), peopleHere(place), channelsHere(place),
                     rolesHere(place)), wire);
}

TEST(FromWire, LeavesUnknownTokensAndWhatCannotBeWrittenBack)
{
    const MentionPlace place = server();
    // A voice channel reads back, but saving leaves the word plain.
    const QString edited = fromWire(QStringLiteral("<#21>"), namesOf(place, true));
    EXPECT_EQ(edited, "#Voice");
    EXPECT_EQ(toWire(edited, peopleHere(place), channelsHere(place), rolesHere(place)), "#Voice");
    // A role token edited by a user without "mentionAll" stays plain on saving.
    const MentionPlace plain = server(false);
    // The names come from the place with the right and the saving from the one without it, where
    // rolesHere is empty.
    EXPECT_EQ(toWire(fromWire(QStringLiteral("<@&10>"), namesOf(place, true)), peopleHere(plain),
                     channelsHere(plain), rolesHere(plain)), "@Team");
    // At home: role and channel tokens stay tokens; people still read back.
    EXPECT_EQ(fromWire(QStringLiteral("<@1> <@&10> <#20> <@404>"), namesOf(place, false)),
              "@anna <@&10> <#20> <@404>");
    // No member has this 21-digit id and no role has the id "x", so both stay as written.
    EXPECT_EQ(fromWire(QStringLiteral("<@123456789012345678901> <@&x>"), namesOf(place, true)),
              "<@123456789012345678901> <@&x>");
}

}  // namespace

} // namespace tarvolin
