// The block split and the inline pieces of message markup.
#include "ui/text/markup.h"

#include "support/qt_printers.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

using namespace markup;

// Blocks written compactly: "L[text]" "C(lang)[text]" "Q[text]" "H2[text]" "S[text]" "I1•[text]".
QString describe(const QList<Block> &all)
{
    // Used by the block tests to compare a whole split as one string.
    QStringList parts;
    for (const Block &block : all) {
        parts.append(std::visit([](const auto &b) -> QString {
            using B = std::decay_t<decltype(b)>;
            // The last branch takes whatever is not named before it and reads a level and a
            // marker. A new kind of block needs a branch of its own above it.
            if constexpr (std::is_same_v<B, Lines>)
                return QStringLiteral("L[") + b.text + u']';
            else if constexpr (std::is_same_v<B, Code>)
                return QStringLiteral("C(") + b.lang + QStringLiteral(")[") + b.text + u']';
            else if constexpr (std::is_same_v<B, Quote>)
                return QStringLiteral("Q[") + b.text + u']';
            else if constexpr (std::is_same_v<B, Heading>)
                return u'H' + QString::number(b.level) + u'[' + b.text + u']';
            else if constexpr (std::is_same_v<B, Subtext>)
                return QStringLiteral("S[") + b.text + u']';
            else
                return u'I' + QString::number(b.level) + b.marker + u'[' + b.text + u']';
        }, block));
    }
    return parts.join(u' ');
}

// The blocks are in the form that describe() writes. For list items the level and the marker stand
// side by side: "I012.[a]" is level 0 with the marker "12.".
struct BlockCase {
    const char *name;
    const char16_t *text;
    const char16_t *blocks;
};

// Two spaces make one item level, odd ones round down, and level 2 is the deepest: three spaces
// give 1, ten give 2. A carriage return at the end of a line keeps headings, subtext and items
// from being seen, so the line stays ordinary text. A fence's tag is lower-cased and counts only
// with a line break behind it; "```a b```" is all code. One line break is dropped at each inner
// side of a fence, so a second one before the closing marks stays in the code. An empty text still
// gives one empty block.
const BlockCase kBlocks[] = {
    {"empty_text", u"", u"L[]"},
    {"one_run_of_lines", u"a\nb\n\nc", u"L[a\nb\n\nc]"},
    {"quote_lines_join", u"> a\n> b", u"Q[a\nb]"},
    {"quote_then_line", u"> a\nb", u"Q[a] L[b]"},
    {"empty_line_splits_quotes", u"> a\n\n> b", u"Q[a] L[] Q[b]"},
    {"bare_marker_is_empty_quote_line", u">\n> b", u"Q[\nb]"},
    {"triple_quote_takes_the_rest", u"x\n>>> a\n# b\n- c", u"L[x] Q[a\n# b\n- c]"},
    {"bare_triple_quote", u">>>\nrest", u"Q[\nrest]"},
    {"triple_without_space_is_ordinary", u">>>a", u"L[>>>a]"},
    {"quote_without_space_is_ordinary", u">a", u"L[>a]"},
    {"quoted_heading_stays_quoted", u"> # x", u"Q[# x]"},
    {"headings", u"# a\n## b\n### c", u"H1[a] H2[b] H3[c]"},
    {"four_hashes_ordinary", u"#### x", u"L[#### x]"},
    {"hash_and_space_alone_ordinary", u"# ", u"L[# ]"},
    {"hash_without_space_ordinary", u"#x", u"L[#x]"},
    {"heading_splits_lines", u"a\n# b\nc", u"L[a] H1[b] L[c]"},
    {"subtext", u"-# small", u"S[small]"},
    {"subtext_needs_text", u"-# ", u"L[-# ]"},
    {"bullet_items", u"- a\n* b", u"I0•[a] I0•[b]"},
    {"item_levels", u"  - a\n    - b\n      - c\n          - d", u"I1•[a] I2•[b] I2•[c] I2•[d]"},
    {"odd_spaces_round_down", u"   - a", u"I1•[a]"},
    {"numbered_items_keep_their_number", u"12. a\n1. b\n999. c", u"I012.[a] I01.[b] I0999.[c]"},
    {"four_digits_are_no_item", u"1234. a", u"L[1234. a]"},
    {"dash_without_space_ordinary", u"-a", u"L[-a]"},
    {"item_needs_text", u"- ", u"L[- ]"},
    {"carriage_return_spoils_line_rules", u"# a\r\n-# b\r\n- c\r", u"L[# a\r\n-# b\r\n- c\r]"},
    {"carriage_return_stays_in_lines", u"a\r\nb", u"L[a\r\nb]"},
    {"fence_with_tag", u"```JS\nx\n```", u"C(js)[x]"},
    {"fence_tag_needs_line_break", u"```a b```", u"C()[a b]"},
    {"fence_tag_chars", u"```c++\nx```", u"C(c++)[x]"},
    {"six_backticks_empty_code", u"``````", u"C()[]"},
    {"unclosed_fence_is_text", u"```js\nx", u"L[```js\nx]"},
    {"fence_loses_one_break_each_side", u"a\n```\nx\n\n```\nb", u"L[a] C()[x\n] L[b]"},
    {"text_after_fence_on_same_line", u"```x``` y", u"C()[x] L[ y]"},
    {"two_fences_in_a_row", u"```a```\n```b```", u"C()[a] C()[b]"},
    {"second_fence_unclosed", u"```a``` ```b", u"C()[a] L[ ```b]"},
    {"blocks_in_segment_before_fence", u"> q\n```py\nx\n```", u"Q[q] C(py)[x]"},
};

class MarkupBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(MarkupBlocks, SplitAsWritten)
{
    EXPECT_EQ(describe(blocks(QString::fromUtf16(GetParam().text))), QString::fromUtf16(GetParam().blocks));
}

INSTANTIATE_TEST_SUITE_P(Markup, MarkupBlocks, testing::ValuesIn(kBlocks),
                         CaseName());

// The break before a fence is dropped and the one after it is kept. When a single break is all
// that stands between two fences, no block comes of it, as the row with two fences in a row shows.
TEST(MarkupBlocks, BetweenFencesTheLineBreakOpensTheNextRun)
{
    // The segment between two fences keeps its leading line break as an empty first line.
    EXPECT_EQ(describe(blocks(QStringLiteral("```a```\nb\n```c```"))), u"C()[a] L[\nb] C()[c]");
}

TEST(MarkupBlocks, LineBreaksAndFencesCountWhereverTheyStand)
{
    // Each place in and past a group of units searched at once, and texts shorter than one.
    for (int before = 1; before <= 20; ++before) {
        // The count starts at 1 because a fence at the very start has no block of lines before it,
        // and the expected text begins with one.
        const QString words(before, u'a');
        const QString lines = QStringLiteral("L[") + words + QStringLiteral("] ");
        EXPECT_EQ(describe(blocks(words + QStringLiteral("\n# h"))), lines + QStringLiteral("H1[h]"))
            << before;
        EXPECT_EQ(describe(blocks(words + QStringLiteral("```c```"))), lines + QStringLiteral("C()[c]"))
            << before;
        // Two backticks are no fence, also when the text ends right after them.
        EXPECT_EQ(describe(blocks(words + QStringLiteral("``"))), QStringLiteral("L[") + words + QStringLiteral("``]"))
            << before;
    }
}

// Inline pieces written compactly: plain text as it is, a piece as "<kind:body>" or
// "<kind:body|extra>", containers with their own pieces inside.
QString describeInline(QStringView text)
{
    // Indexed by the number of the kind, so the order has to follow InlineKind.
    static const char *names[] = {"esc", "code", "spoiler", "bold", "under", "strike", "mlink",
                                  "bare", "time", "role", "channel", "emoji", "mention", "all",
                                  "em", "em2", "link"};
    QString out;
    InlineScanner scanner(text);
    InlineMatch match;
    // The end of the last piece in this text. What lies between it and the next piece is copied as
    // plain text.
    qsizetype done = 0;
    while (scanner.next(match)) {
        out += text.mid(done, match.start - done);
        out += u'<' + QLatin1String(names[int(match.kind)]) + u':';
        // Containers are scanned again as a text of their own, and the others show their body
        // untouched. That is why "||**x**||" keeps its stars while "**~~__x__~~**" opens three
        // deep.
        out += isContainer(match.kind) ? describeInline(match.body) : match.body.toString();
        if (!match.extra.isEmpty())
            out += u'|' + match.extra.toString();
        out += u'>';
        done = match.start + match.length;
    }
    // The plain rest; for a text without pieces this is the whole of it.
    out += text.mid(done);
    return out;
}

// Null pieces stand for a text that comes back as it is.
struct InlineCase {
    const char *name;
    const char16_t *text;
    const char16_t *pieces;
};

// In "***x***" bold opens at the first star and closes at the first pair it meets, so its body is
// "*x" and one star is left over. In "`a**`b**" the code starts earlier than the bold and takes
// the first pair of stars with it. An escape uses up both its characters: after two backslashes
// the star is free to open emphasis. When a masked link fails, as with a line break in its words,
// its address is still found as an ordinary link. A masked address ends at the first closing
// parenthesis, even if one was opened inside it.
const InlineCase kInline[] = {
    // Precedence: the earliest piece wins, and at one position the first kind.
    {"triple_stars_bold_first", u"***x***", u"<bold:*x>*"},
    {"bold_shortest", u"**a** b**", u"<bold:a> b**"},
    {"bold_holds_em", u"**a *b* c**", u"<bold:a <em:b> c>"},
    {"spoiler_keeps_markup_literal", u"||**x**||", u"<spoiler:**x**>"},
    {"code_keeps_markup_literal", u"`**x**`", u"<code:**x**>"},
    {"code_before_bold", u"`a**`b**", u"<code:a**>b**"},
    {"code_not_across_lines", u"`a\nb`", u"`a\nb`"},
    {"spoiler_across_lines", u"||a\nb||", u"<spoiler:a\nb>"},
    {"bold_across_lines", u"**a\nb**", u"<bold:a\nb>"},
    {"under_and_em2", u"__u__ _e_", u"<under:u> <em2:e>"},
    {"strike_holds_link", u"~~https://a.io~~", u"<strike:<link:https://a.io>>"},
    {"nested_three_deep", u"**~~__x__~~**", u"<bold:<strike:<under:x>>>"},
    // Emphasis edges.
    {"em2_inside_word_plain", u"a_b_c", u"a_b_c"},
    {"em2_alone", u"_b_", u"<em2:b>"},
    {"em2_after_digit_plain", u"1_b_", u"1_b_"},
    {"em_space_after_open_plain", u"* b*", u"* b*"},
    {"em_space_before_close_plain", u"*b *", u"*b *"},
    {"em_one_char", u"*b*", u"<em:b>"},
    {"em_no_star_inside", u"*a*b*", u"<em:a>b*"},
    {"em_inside_word", u"a*b*c", u"a<em:b>c"},
    {"em_nbsp_counts_as_space", u"*\u00A0b*", u"*\u00A0b*"},
    // Escapes.
    {"escape_star", u"\\*a\\*", u"<esc:*>a<esc:*>"},
    {"escape_each_char", u"\\_\\~\\`\\|\\\\\\>", u"<esc:_><esc:~><esc:`><esc:|><esc:\\><esc:>>"},
    {"escape_other_char_stays", u"\\@everyone \\#", u"\\<all:@everyone> \\#"},
    // The emphasis starts earlier than the escape, so it wins.
    {"earlier_em_beats_later_escape", u"*a\\*", u"<em:a\\>"},
    {"escaped_backslash_then_star", u"\\\\*a*", u"<esc:\\><em:a>"},
    // Links.
    {"link_trailing_punctuation", u"https://a.io/x. https://b.io, https://c.io) https://d.io!",
     u"<link:https://a.io/x>. <link:https://b.io>, <link:https://c.io>) <link:https://d.io>!"},
    {"link_before_quotes_and_bracket", u"\"https://a.io\" 'https://b.io' [https://c.io]",
     u"\"<link:https://a.io>\" '<link:https://b.io>' [<link:https://c.io>]"},
    {"link_keeps_inner_punctuation", u"https://a.io/x.y?q=1,2", u"<link:https://a.io/x.y?q=1,2>"},
    {"link_one_char_after_slashes_plain", u"https://a", u"https://a"},
    {"link_two_chars", u"http://ab", u"<link:http://ab>"},
    {"link_other_scheme_plain", u"ftp://a.io javascript:alert(1) HTTPS://a.io",
     u"ftp://a.io javascript:alert(1) HTTPS://a.io"},
    {"link_stops_at_angle", u"https://a.io<b", u"<link:https://a.io><b"},
    {"bare_link", u"<https://a.io/x.>", u"<bare:https://a.io/x.>"},
    {"bare_needs_scheme", u"<a.io>", u"<a.io>"},
    {"masked_link", u"[the rules](https://a.io/r)", u"<mlink:the rules|https://a.io/r>"},
    {"masked_text_holds_markup", u"[**x**](https://a.io)", u"<mlink:<bold:x>|https://a.io>"},
    {"masked_address_ends_at_paren", u"[x](https://a.io/(y))", u"<mlink:x|https://a.io/(y>)"},
    {"masked_needs_web_address", u"[x](javascript:alert(1))", u"[x](javascript:alert(1))"},
    {"masked_text_no_line_break", u"[a\nb](https://a.io)", u"[a\nb](<link:https://a.io>)"},
    // Tokens.
    {"mention", u"<@123>", u"<mention:123>"},
    {"role_before_mention", u"<@&123>", u"<role:123>"},
    {"channel", u"<#123>", u"<channel:123>"},
    {"emoji_still_and_animated", u"<:wave:5><a:party_2:6>", u"<emoji:5|wave><emoji:6|party_2>"},
    {"emoji_capital_plain", u"<:Wave:5>", u"<:Wave:5>"},
    {"emoji_short_name_plain", u"<:w:5>", u"<:w:5>"},
    {"ids_of_twenty_digits", u"<@12345678901234567890>", u"<mention:12345678901234567890>"},
    {"ids_of_21_digits_plain", u"<@123456789012345678901> <@&123456789012345678901> <#123456789012345678901> <:ab:123456789012345678901>",
     u"<@123456789012345678901> <@&123456789012345678901> <#123456789012345678901> <:ab:123456789012345678901>"},
    {"id_not_digits_plain", u"<@12a>", u"<@12a>"},
    {"time_with_style", u"<t:1700000000:R>", u"<time:1700000000|R>"},
    {"time_without_style", u"<t:-5>", u"<time:-5>"},
    {"time_thirteen_digits", u"<t:9999999999999>", u"<time:9999999999999>"},
    {"time_fourteen_digits_plain", u"<t:99999999999999>", u"<t:99999999999999>"},
    {"time_unknown_style_plain", u"<t:5:x>", u"<t:5:x>"},
    {"everyone_and_here", u"@everyone @here", u"<all:@everyone> <all:@here>"},
    {"everyones_plain", u"@everyones", u"@everyones"},
    {"here_then_bang", u"@here!", u"<all:@here>!"},
    {"here_after_letter", u"x@here", u"x<all:@here>"},
    {"here_then_underscore_plain", u"@here_", u"@here_"},
    {"no_pieces", u"plain words only", u"plain words only"},
};

class MarkupInline : public testing::TestWithParam<InlineCase> {};

TEST_P(MarkupInline, SplitsIntoPieces)
{
    const QString text = QString::fromUtf16(GetParam().text);
    // Falls back to the text itself, which says that nothing in it is a piece.
    const QString expected = GetParam().pieces ? QString::fromUtf16(GetParam().pieces) : text;
    EXPECT_EQ(describeInline(text), expected);
}

INSTANTIATE_TEST_SUITE_P(Markup, MarkupInline, testing::ValuesIn(kInline),
                         CaseName());

TEST(MarkupInline, MaskedLinkWordsHoldAtMost200Characters)
{
    // Exactly at the limit, so the whole form is one masked link.
    const QString longest = u'[' + QString(200, u'a') + QStringLiteral("](https://a.io)");
    EXPECT_TRUE(describeInline(longest).startsWith(u"<mlink:"));
    const QString longer = u'[' + QString(201, u'a') + QStringLiteral("](https://a.io)");
    // One character too many makes the brackets plain text. The address is then a link by itself,
    // and the closing parenthesis stays outside because a link cannot end in one.
    EXPECT_EQ(describeInline(longer), u'[' + QString(201, u'a') + QStringLiteral("](<link:https://a.io>)"));
}

TEST(MarkupInline, PiecesPointIntoTheScannedText)
{
    const QString text = QStringLiteral("a **b** c");
    InlineScanner scanner(text);
    InlineMatch match;
    ASSERT_TRUE(scanner.next(match));
    EXPECT_EQ(match.start, 2);
    EXPECT_EQ(match.length, 5);
    // The body is a view into the scanned text, not a copy: the piece starts at 2 and its body two
    // stars later, at 4. The text therefore has to outlive the match.
    EXPECT_EQ(match.body.data(), text.constData() + 4);
    EXPECT_FALSE(scanner.next(match));
}

TEST(MarkupInline, UnclosedMarkersOverLongTextEndWithoutPieces)
{
    // Each opening is tried against the whole rest of the text; none closes.
    const QString text = QStringLiteral("** || __ ~~ [ <t: ``") + QStringLiteral("word ").repeated(20000);
    // Each opening stands in the text once, with nothing later to close it, and the 100000 units
    // of words that follow hold no marker.
    EXPECT_EQ(describeInline(text), text);
}

// The start of a long text reads as it does in the whole: a fence the cut leaves open is closed.
struct HeadCase {
    // The length counts UTF-16 units of the original text. The head can be longer than that, since
    // the marks that close a fence are added to it.
    const char *name;
    QString text;
    qsizetype length;
    QString head;
};

// In the second row the first ten units end behind "let ", inside the fence, so a line break and
// three backticks are added. In the third row the fence is complete after nine units, and a cut at
// 12 adds nothing. In the last row a cut at 3 would split the pair at units 2 and 3, so the head
// ends before it and has two units.
const HeadCase kHeads[] = {
    {"short_kept", QStringLiteral("```js\nx\n```"), 100, QStringLiteral("```js\nx\n```")},
    {"open_fence_closed", QStringLiteral("```js\nlet a;\nlet b;\n```"), 10, QStringLiteral("```js\nlet \n```")},
    {"closed_fence_left", QStringLiteral("```\na\n```\nplain text"), 12, QStringLiteral("```\na\n```\npl")},
    {"surrogates_kept_together", QStringLiteral("ab\U0001F600c"), 3, QStringLiteral("ab")},
};

class MarkupHead : public testing::TestWithParam<HeadCase> {};

TEST_P(MarkupHead, ClosesWhatTheCutLeavesOpen)
{
    EXPECT_EQ(markup::head(GetParam().text, GetParam().length), GetParam().head);
}

INSTANTIATE_TEST_SUITE_P(Markup, MarkupHead, testing::ValuesIn(kHeads), CaseName());

}  // namespace

} // namespace tarvolin
