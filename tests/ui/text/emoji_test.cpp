// The built-in emoji table, the typed, wire and reaction forms of server emoji, and the
// composer's emoji autocompletion.
#include "ui/text/emoji_completion.h"
#include "ui/text/emoji_forms.h"
#include "ui/text/emoji_table.h"

#include "l10n/l10n.h"

#include "support/named_cases.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace tarvolin {

namespace {

// The address is filler made from the id; no test here checks it.
ServerEmoji emoji(const QString &name, const QString &id, bool animated = false)
{
    return ServerEmoji{.id = id, .name = name, .url = QStringLiteral("https://cdn.example/") + id + QStringLiteral(".png"),
                       .animated = animated};
}

Expressions withEmoji(QList<ServerEmoji> emojis)
{
    return Expressions{.emojis = std::move(emojis)};
}

// One character more than the 32 that a server emoji's name may have. The tables below are built
// from it at start-up, and objects in one source file are initialised in the order they stand, so
// it has to stay above them.
const QString k33 = QString(33, u'a');

} // namespace

TEST(EmojiTable, HasTheFiveGroupsWithTheirCounts)
{
    // Groups are compared by index, so their order is checked along with the counts.
    const std::pair<const char16_t *, qsizetype> expected[] = {
        {u"faces", 36}, {u"hands", 16}, {u"games", 16}, {u"nature", 16}, {u"symbols", 20}};
    // The loop indexes the groups by the expected count, so a different number of groups has to
    // stop the test here.
    ASSERT_EQ(emojiGroups().size(), std::size(expected));
    qsizetype total = 0;
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(emojiGroups()[i].key, QStringView(expected[i].first));
        EXPECT_EQ(qsizetype(emojiGroups()[i].rows.size()), expected[i].second) << i;
        total += qsizetype(emojiGroups()[i].rows.size());
    }
    // 36 + 16 + 16 + 16 + 20.
    EXPECT_EQ(total, 104);
}

TEST(EmojiTable, RowsKeepTheRulesAndNeverRepeat)
{
    // The anchors are \A and \z because "$" would also match before a line break at the end.
    static const QRegularExpression shortcodeRule(QStringLiteral("\\A[a-z0-9_]{1,16}\\z"));
    // One or more words with a single space between them, and none at either end.
    static const QRegularExpression keywordsRule(QStringLiteral("\\A\\S+( \\S+)*\\z"));
    // Both sets live across the groups, so a repeat in another group is found too.
    QSet<QString> characters;
    QSet<QString> shortcodes;
    for (const EmojiGroup &group : emojiGroups()) {
        for (const EmojiRow &row : group.rows) {
            const QString shortcode = row.shortcode.toString();
            const QString keywords = row.keywords.toString();
            EXPECT_TRUE(shortcodeRule.match(shortcode).hasMatch()) << shortcode.toStdString();
            EXPECT_TRUE(keywordsRule.match(keywords).hasMatch()) << shortcode.toStdString();
            EXPECT_EQ(keywords, keywords.toLower()) << shortcode.toStdString();
            EXPECT_FALSE(characters.contains(row.character.toString())) << shortcode.toStdString();
            EXPECT_FALSE(shortcodes.contains(shortcode)) << shortcode.toStdString();
            characters.insert(row.character.toString());
            shortcodes.insert(shortcode);
        }
    }
    // Built-in shortcodes may be a single character or digits alone. Names of server emoji differ:
    // there one character is too short, as the ":c:" row below shows.
    EXPECT_TRUE(shortcodes.contains(QStringLiteral("v")));
    EXPECT_TRUE(shortcodes.contains(QStringLiteral("x")));
    EXPECT_TRUE(shortcodes.contains(QStringLiteral("100")));
}

TEST(EmojiTable, EightRowsEndInTheVariationSelector)
{
    // Collected in the order of the table, so moving one of these rows changes the expected list
    // as well.
    QStringList selected;
    for (const EmojiGroup &group : emojiGroups())
        for (const EmojiRow &row : group.rows)
            if (row.character.endsWith(u'\uFE0F'))
                selected.append(row.shortcode.toString());
    EXPECT_EQ(selected, QStringList({u"v"_qs, u"joystick"_qs, u"crossed_swords"_qs, u"shield"_qs,
                                     u"sunny"_qs, u"rain"_qs, u"snowflake"_qs, u"heart"_qs}));
    // Stops the test before the next line would go through a null pointer.
    ASSERT_NE(emojiRowOf(u"\u270C\uFE0F"), nullptr);
    EXPECT_EQ(emojiRowOf(u"\u270C\uFE0F")->shortcode, u"v");
    EXPECT_EQ(emojiRowOf(u"\u270C"), nullptr);   // the bare character is another text
    EXPECT_EQ(emojiRowOf(u"\u2615")->shortcode, u"coffee");   // no selector on this one
}

TEST(EmojiTable, GroupNamesInBothLanguages)
{
    const L10n &english = lookupL10n(QLocale(QLocale::English));
    const L10n &russian = lookupL10n(QLocale(QLocale::Russian));
    EXPECT_EQ(emojiGroupName(english, u"hands"), u"Gestures"_qs);
    EXPECT_EQ(emojiGroupName(russian, u"nature"), u"Природа и еда"_qs);
    // This key belongs to none of the five groups and gets the name of the symbols.
    EXPECT_EQ(emojiGroupName(english, u"other"), u"Symbols"_qs);
}

namespace {

// The emojis are those of the server that the message goes to; an empty list stands for a
// conversation without a server.
struct WireCase {
    const char *name;
    QString typed;
    QList<ServerEmoji> emojis;
    QString wire;
};

// Made by emoji(), so the id 42 and the still form are what the expected tokens below carry.
const QList<ServerEmoji> kCat{emoji(u"cat"_qs, u"42"_qs)};
const QList<ServerEmoji> kCatAndDog{emoji(u"cat"_qs, u"42"_qs), emoji(u"dog"_qs, u"7"_qs)};

// A typed name becomes a token when the server has it and it is 2 to 32 characters of the
// lower-case form. An ASCII letter or digit before the colon blocks it, as in "1:cat:", but a
// Cyrillic letter does not. A colon before it is no obstacle either: ":cat::dog:" gives two
// tokens. Tokens already in the text stay whole and are not wrapped again, and so does the tail
// ":cat:42>". When two emoji share a name, the first in the list wins, here the one with id 1.
const WireCase kToWire[] = {
    {"still", u"hi :cat:"_qs, kCat, u"hi <:cat:42>"_qs},
    {"animated", u"hi :cat:"_qs, {emoji(u"cat"_qs, u"42"_qs, true)}, u"hi <a:cat:42>"_qs},
    {"conversation", u"hi :cat:"_qs, {}, u"hi :cat:"_qs},
    {"upper_case", u":Cat:"_qs, {emoji(u"Cat"_qs, u"1"_qs)}, u":Cat:"_qs},
    {"one_character", u":c:"_qs, {emoji(u"c"_qs, u"1"_qs)}, u":c:"_qs},
    {"33_characters", u':' + k33 + u':', {emoji(k33, u"1"_qs)}, u':' + k33 + u':'},
    {"still_token_kept", u"<:cat:42>"_qs, kCat, u"<:cat:42>"_qs},
    {"animated_token_kept", u"<a:cat:42>"_qs, kCat, u"<a:cat:42>"_qs},
    {"half_token_kept", u":cat:42>"_qs, kCat, u":cat:42>"_qs},
    {"after_a_letter", u"a:cat:b"_qs, kCat, u"a:cat:b"_qs},
    {"after_a_digit", u"1:cat:"_qs, kCat, u"1:cat:"_qs},
    {"after_a_cyrillic_letter", u"я:cat:"_qs, kCat, u"я<:cat:42>"_qs},
    {"two_in_a_row", u":cat::dog:"_qs, kCatAndDog, u"<:cat:42><:dog:7>"_qs},
    {"unknown_name", u":cat: :owl:"_qs, kCat, u"<:cat:42> :owl:"_qs},
    {"first_of_two_with_one_name", u":cat:"_qs, {emoji(u"cat"_qs, u"1"_qs), emoji(u"cat"_qs, u"2"_qs)},
     u"<:cat:1>"_qs},
    {"built_in_shortcode_stays", u":smile:"_qs, kCat, u":smile:"_qs},
    {"after_non_ascii_space", u"hi\u3000:cat:"_qs, kCat, u"hi\u3000<:cat:42>"_qs},
};

class EmojiToWire : public testing::TestWithParam<WireCase> {};

TEST_P(EmojiToWire, TurnsKnownTypedNamesIntoTokens)
{
    EXPECT_EQ(emojiToWire(GetParam().typed, withEmoji(GetParam().emojis)), GetParam().wire);
}

INSTANTIATE_TEST_SUITE_P(Emoji, EmojiToWire, testing::ValuesIn(kToWire), CaseName());

// There is no list of emojis here: the token carries its own name, so the way back needs no
// server.
struct FromWireCase {
    const char *name;
    QString wire;
    QString typed;
};

// The id and the animated mark are dropped, and what remains is the name between colons. A token
// that breaks a rule stays as it stands: an id of 20 digits is read, one of 21 is not, and digits
// have to be ASCII, so the Arabic-Indic ones do not count.
const FromWireCase kFromWire[] = {
    {"both_kinds", u"<a:dance:7> and <:cat:42>"_qs, u":dance: and :cat:"_qs},
    {"21_digit_id", u"<:cat:123456789012345678901>"_qs, u"<:cat:123456789012345678901>"_qs},
    {"20_digit_id", u"<:cat:12345678901234567890>"_qs, u":cat:"_qs},
    {"upper_case_name", u"<:Cat:1>"_qs, u"<:Cat:1>"_qs},
    {"non_ascii_digits", u"<:cat:\u0661\u0662>"_qs, u"<:cat:\u0661\u0662>"_qs},
    {"plain_text", u"no tokens"_qs, u"no tokens"_qs},
};

class EmojiFromWire : public testing::TestWithParam<FromWireCase> {};

TEST_P(EmojiFromWire, TurnsTokensBackIntoTypedNames)
{
    EXPECT_EQ(emojiFromWire(GetParam().wire), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(Emoji, EmojiFromWire, testing::ValuesIn(kFromWire), CaseName());

} // namespace

TEST(EmojiForms, RoundTripRestoresTheAnimatedMarkFromTheServer)
{
    // The typed form has lost both ids and the animated mark, so the way back has to take them
    // from this list. It holds "dance" and "cat" but not "gone".
    const Expressions server = withEmoji({emoji(u"dance"_qs, u"7"_qs, true), emoji(u"cat"_qs, u"42"_qs)});
    // The name in the middle is plain typed text already. It passes through the first step
    // unchanged and becomes a token in the second, so the result is not the wire text that went
    // in.
    const QString wire = u"<a:dance:7> :cat: <:gone:9>"_qs;
    const QString typed = emojiFromWire(wire);
    EXPECT_EQ(typed, u":dance: :cat: :gone:"_qs);
    // A deleted emoji stays literal text on the next send.
    EXPECT_EQ(emojiToWire(typed, server), u"<a:dance:7> <:cat:42> :gone:"_qs);
}

namespace {

// An empty id means that the key is not a server emoji; the emojiName of such a row is not looked
// at.
struct ReactionCase {
    const char *name;
    QString key;
    std::optional<QString> id;
    QString emojiName;
};

// A server key is a name, one colon and an id, and the whole key has to fit. A second colon, a
// missing id, an id of 21 digits or a line break at the end makes it no server reaction. A
// built-in emoji is its own key, without any colon.
const ReactionCase kReactions[] = {
    {"server_emoji", u"cat:42"_qs, u"42"_qs, u"cat"_qs},
    {"built_in", u"👍"_qs, std::nullopt, {}},
    {"upper_case", u"Cat:42"_qs, std::nullopt, {}},
    {"no_id", u"cat:"_qs, std::nullopt, {}},
    {"two_colons", u"cat:42:1"_qs, std::nullopt, {}},
    {"line_break_at_end", u"cat:42\n"_qs, std::nullopt, {}},
    {"21_digit_id", u"cat:123456789012345678901"_qs, std::nullopt, {}},
};

class ServerReactions : public testing::TestWithParam<ReactionCase> {};

TEST_P(ServerReactions, ReadOnlyWholeServerKeys)
{
    const std::optional<ServerReaction> reaction = serverReaction(GetParam().key);
    // Both sides have to agree on having a value, so the expected id below is not read from an
    // empty optional.
    ASSERT_EQ(reaction.has_value(), GetParam().id.has_value());
    if (reaction) {
        EXPECT_EQ(reaction->id, *GetParam().id);
        EXPECT_EQ(reaction->name, GetParam().emojiName);
    }
}

INSTANTIATE_TEST_SUITE_P(Emoji, ServerReactions, testing::ValuesIn(kReactions), CaseName());

} // namespace

TEST(EmojiForms, PickedAndChosenEmojiForms)
{
    // For a built-in emoji the typed text and the reaction key are both the character with its
    // variation selector; the shortcode is just its name.
    const PickedEmoji peace = PickedEmoji::of(*emojiRowOf(u"\u270C\uFE0F"));
    EXPECT_EQ(peace.typed(), u"\u270C\uFE0F"_qs);
    EXPECT_EQ(peace.reaction(), u"\u270C\uFE0F"_qs);
    EXPECT_EQ(peace.shortcode, u"v"_qs);
    // This one is animated, yet neither form says so. The mark is put back when emojiToWire finds
    // the name in the server's list.
    const PickedEmoji cat = PickedEmoji::of(emoji(u"cat"_qs, u"42"_qs, true));
    EXPECT_EQ(cat.typed(), u":cat:"_qs);
    EXPECT_EQ(cat.reaction(), u"cat:42"_qs);
    // A choice holds either a row of the built-in table or a server emoji, and name() of a row is
    // its shortcode.
    const EmojiChoice row{.row = emojiRowOf(u"😄")};
    EXPECT_EQ(row.typed(), u"😄"_qs);
    EXPECT_EQ(row.name(), u"smile"_qs);
    const EmojiChoice server{.server = emoji(u"cat"_qs, u"42"_qs)};
    EXPECT_EQ(server.reaction(), u"cat:42"_qs);
    EXPECT_EQ(server.typed(), u":cat:"_qs);
}

TEST(EmojiForms, StickerLineInBothLanguages)
{
    EXPECT_EQ(stickerLine(lookupL10n(QLocale(QLocale::English)), MessageSticker{.name = u"wave"_qs}), u"Sticker “wave”"_qs);
    EXPECT_EQ(stickerLine(lookupL10n(QLocale(QLocale::Russian)), MessageSticker{.name = u"wave"_qs}), u"Стикер «wave»"_qs);
    // A sticker without a name reads as deleted.
    EXPECT_EQ(stickerLine(lookupL10n(QLocale(QLocale::English)), MessageSticker{}), u"Sticker deleted"_qs);
}

namespace {

// The default of -2 puts the caret at the end of the text. It cannot be -1, because that is the
// value for no selection, which one of the rows below needs.
EditingValue caretAt(const QString &text, qsizetype caret = -2)
{
    EditingValue value{text};
    value.selectionStart = value.selectionEnd = caret == -2 ? text.size() : caret;
    return value;
}

struct EmojiQueryCase {
    const char *name;
    EditingValue value;
    std::optional<QString> query;
};

// A query runs from a colon to the caret, so ":smile" with the caret at 3 gives "sm" and the rest
// is ignored. The colon has to open the text or follow white space, which includes line breaks and
// the no-break and ideographic spaces. The name needs 2 to 32 characters, lower-case. A real
// selection, no caret at all, or a caret past the end (9 in a text of three units) gives no query,
// not a failure.
const EmojiQueryCase kEmojiQueries[] = {
    {"after_space", caretAt(u"hello :sm"_qs), u"sm"_qs},
    {"at_start", caretAt(u":sm"_qs), u"sm"_qs},
    {"one_character", caretAt(u"hello :s"_qs), std::nullopt},
    {"no_space_before", caretAt(u"hello:sm"_qs), std::nullopt},
    {"space_after", caretAt(u":sm "_qs), std::nullopt},
    {"upper_case", caretAt(u":Sm"_qs), std::nullopt},
    {"selection", EditingValue{u":smile"_qs, 2, 4}, std::nullopt},
    {"no_selection", EditingValue{u":smile"_qs, -1, -1}, std::nullopt},
    {"caret_inside", caretAt(u":smile"_qs, 3), u"sm"_qs},
    {"after_line_break", caretAt(u"hi\n:sm"_qs), u"sm"_qs},
    {"after_ideographic_space", caretAt(u"hi\u3000:sm"_qs), u"sm"_qs},
    {"after_no_break_space", caretAt(u"hi\u00A0:sm"_qs), u"sm"_qs},
    {"32_characters", caretAt(u':' + QString(32, u'a')), QString(32, u'a')},
    {"33_characters", caretAt(u':' + k33), std::nullopt},
    {"caret_past_the_end", EditingValue{u":sm"_qs, 9, 9}, std::nullopt},
};

class EmojiQueries : public testing::TestWithParam<EmojiQueryCase> {};

TEST_P(EmojiQueries, FindTheNameBeforeTheCaret)
{
    EXPECT_EQ(emojiQuery(GetParam().value), GetParam().query);
}

INSTANTIATE_TEST_SUITE_P(Emoji, EmojiQueries, testing::ValuesIn(kEmojiQueries), CaseName());

// Names are listed in the exact order in which the composer is to offer them.
struct ChoicesCase {
    const char *name;
    QList<ServerEmoji> emojis;
    QString query;
    QStringList names;
};

// At most six are offered, and the server's come first. Within each source, names that begin with
// the query go before names that only contain it: for "smile" the server gives "smile_cat" before
// "big_smile", though the list has them the other way round, and then the built-in ones start
// again with "smile". Six server names that fit leave no place for built-in ones. Keywords are not
// searched.
const ChoicesCase kChoices[] = {
    {"built_in_ranked", {}, u"sm"_qs,
     {u"smile"_qs, u"smirk"_qs, u"smiling_tear"_qs, u"smiling_imp"_qs, u"slight_smile"_qs, u"sweat_smile"_qs}},
    {"cut_at_six", {}, u"he"_qs,
     {u"heart_eyes"_qs, u"heart_hands"_qs, u"headphones"_qs, u"heart"_qs, u"helicopter"_qs, u"kissing_heart"_qs}},
    {"server_first", {emoji(u"big_smile"_qs, u"1"_qs), emoji(u"smile_cat"_qs, u"2"_qs)}, u"smile"_qs,
     {u"smile_cat"_qs, u"big_smile"_qs, u"smile"_qs, u"slight_smile"_qs, u"sweat_smile"_qs}},
    {"six_server_names", {emoji(u"sm_a"_qs, u"1"_qs), emoji(u"sm_b"_qs, u"2"_qs), emoji(u"sm_c"_qs, u"3"_qs),
                          emoji(u"sm_d"_qs, u"4"_qs), emoji(u"sm_e"_qs, u"5"_qs), emoji(u"sm_f"_qs, u"6"_qs)},
     u"sm"_qs, {u"sm_a"_qs, u"sm_b"_qs, u"sm_c"_qs, u"sm_d"_qs, u"sm_e"_qs, u"sm_f"_qs}},
    {"keywords_not_searched", {}, u"love"_qs, {}},
};

class EmojiChoices : public testing::TestWithParam<ChoicesCase> {};

TEST_P(EmojiChoices, ServerFirstEachRankedByItself)
{
    QStringList names;
    for (const EmojiChoice &choice : emojiChoices(withEmoji(GetParam().emojis), GetParam().query))
        names.append(choice.name());
    EXPECT_EQ(names, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Emoji, EmojiChoices, testing::ValuesIn(kChoices), CaseName());

struct InsertCase {
    const char *name;
    EditingValue value;
    EmojiChoice choice;
    EditingValue expected;
};

// The text from the colon to the caret gives way to the emoji and a space. In ":smrest" with the
// caret at 3, ":sm" goes and "rest" stays; the emoji takes two UTF-16 units and the space one, so
// the new caret is 3 again. A server emoji goes in as ":cat:", not as its token. The last row
// starts with a composing range from 1 to 3, which the result no longer has.
const InsertCase kInserts[] = {
    {"built_in", caretAt(u"hi :sm"_qs), {.row = emojiRowOf(u"😄")}, caretAt(u"hi 😄 "_qs)},
    {"server", caretAt(u"hi :sm"_qs), {.server = emoji(u"cat"_qs, u"42"_qs)}, caretAt(u"hi :cat: "_qs)},
    {"text_after_caret", caretAt(u":smrest"_qs, 3), {.row = emojiRowOf(u"😄")},
     caretAt(u"😄 rest"_qs, 3)},
    {"composing_cleared", EditingValue{u":sm"_qs, 3, 3, 1, 3}, {.row = emojiRowOf(u"😄")}, caretAt(u"😄 "_qs)},
};

class InsertEmoji : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertEmoji, ReplacesTheQueryAndPutsTheCaretBehindTheSpace)
{
    EXPECT_EQ(insertEmoji(GetParam().value, GetParam().choice), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Emoji, InsertEmoji, testing::ValuesIn(kInserts), CaseName());

} // namespace

} // namespace tarvolin
