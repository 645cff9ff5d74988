// Colouring of fenced code by the fence's tag.
#include "ui/text/code_highlighter.h"

#include "support/qt_printers.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

// The coloured runs as "kind:text" joined by spaces; plain runs are left out.
QString coloured(const QString &code, const QString &lang)
{
    // Indexed by the number of the token, so the order has to follow CodeToken. The first entry is
    // never printed, as plain runs are skipped below, but it keeps the others in their places.
    static const char *names[] = {"plain", "comment", "string", "number", "keyword"};
    QStringList parts;
    for (const CodeRun &run : highlight(code, lang)) {
        if (run.token != CodeToken::Plain)
            parts.append(QLatin1String(names[int(run.token)]) + u':' + code.mid(run.start, run.length));
    }
    return parts.join(u' ');
}

// The expected text is in the form that coloured() writes; an empty one means that the whole code
// stays plain.
struct HighlightCase {
    const char *name;
    const char *lang;
    const char16_t *code;
    const char16_t *coloured;
};

// Some rows show where a run ends. In "1.2.3" the number takes one dot, so "1.2" and "3" are
// coloured and the second dot stays plain. A quote that never closes colours nothing by itself,
// and the scan goes on behind it, so "if" and "1" in that row still count. In "1e5" not even the
// leading digit is coloured. A tag that is not known falls back to slash comments, while "#" stays
// plain there.
const HighlightCase kCases[] = {
    {"no_tag_no_colour", "", u"if (x) return 1; // c", u""},
    {"plain_tags", "text", u"if x // c", u""},
    {"txt_tag", "txt", u"return 1", u""},
    {"ansi_tag", "ansi", u"\"s\" 1", u""},
    {"c_hash_include_plain", "c", u"#include <x>", u""},
    {"c_line_comment", "c", u"x; // note", u"comment:// note"},
    {"py_hash_comment", "py", u"x = 1 # note", u"number:1 comment:# note"},
    {"py_slashes_not_comment", "py", u"a // b", u""},
    {"block_comment_in_py", "py", u"/* x */ y", u"comment:/* x */"},
    {"block_comment_in_sh", "sh", u"/* x */", u"comment:/* x */"},
    {"block_comment_over_lines", "js", u"/* a\nb */", u"comment:/* a\nb */"},
    {"sql_dash_comment", "sql", u"x -- note", u"comment:-- note"},
    {"lua_dash_comment", "lua", u"-- note", u"comment:-- note"},
    {"dash_not_comment_in_js", "js", u"a -- b", u""},
    {"sql_keywords_any_case", "sql", u"SELECT a FROM b WHERE c", u"keyword:SELECT keyword:FROM keyword:WHERE"},
    {"upper_keywords_plain_elsewhere", "js", u"SELECT Return", u""},
    {"keywords_of_any_language", "js", u"def fn let", u"keyword:def keyword:fn keyword:let"},
    {"capitalised_keywords_exact", "py", u"None True self Self", u"keyword:None keyword:True keyword:self keyword:Self"},
    {"numbers", "js", u"0x1F 3.14 42", u"number:0x1F number:3.14 number:42"},
    {"exponent_not_coloured", "js", u"1e5", u""},
    {"dotted_version", "js", u"1.2.3", u"number:1.2 number:3"},
    {"number_inside_word_plain", "js", u"a1 x_2", u""},
    {"strings", "js", u"'a' \"b\" `c`", u"string:'a' string:\"b\" string:`c`"},
    {"escaped_quote_inside", "js", u"\"a\\\"b\"", u"string:\"a\\\"b\""},
    {"unclosed_string_is_no_string", "js", u"\"abc if 1", u"keyword:if number:1"},
    {"double_quote_no_line_break", "js", u"\"a\nb\"", u""},
    {"single_quote_no_line_break", "js", u"'a\nb'", u""},
    {"backtick_over_lines", "js", u"`a\nb`", u"string:`a\nb`"},
    {"comment_beats_string", "js", u"// \"x\"", u"comment:// \"x\""},
    {"string_holds_comment_marker", "js", u"\"//x\" y", u"string:\"//x\""},
    {"unknown_tag_uses_slashes", "kotlin", u"val x = 1 // c", u"keyword:val number:1 comment:// c"},
    {"hash_in_unknown_tag_plain", "kotlin", u"# x", u""},
};

class CodeHighlighting : public testing::TestWithParam<HighlightCase> {};

TEST_P(CodeHighlighting, ColoursByTag)
{
    const HighlightCase &c = GetParam();
    EXPECT_EQ(coloured(QString::fromUtf16(c.code), QLatin1String(c.lang)), QString::fromUtf16(c.coloured));
}

INSTANTIATE_TEST_SUITE_P(Code, CodeHighlighting, testing::ValuesIn(kCases),
                         CaseName());

// The filler is cut so that a surrogate pair straddles the limit. With a limit of 20, three
// repeats of five units and "abcd" make 19, so the pair takes units 19 and 20, one on each side.
TEST(CodeHighlighting, ColoursOnlyTheStartOfALongBlock)
{
    // A keyword every few characters, far past the coloured part; a pair of surrogates on the
    // edge stays whole in the plain rest.
    QString code = QStringLiteral("if x ").repeated(kColouredLength / 5 - 1) + QStringLiteral("abcd");
    // The sum above works out only while kColouredLength is a multiple of five. This stops the
    // test if a new limit moves the pair off the edge.
    ASSERT_EQ(code.size(), kColouredLength - 1);
    // Each repeat brings another keyword, which would show up as a coloured run if the limit were
    // ignored.
    code += QStringLiteral("\U0001F600 if x").repeated(1000);
    const QList<CodeRun> runs = highlight(code, QStringLiteral("js"));
    // With a single run the whole code would be plain, and the checks below would pass without any
    // colouring having happened.
    ASSERT_GT(runs.size(), 1);
    EXPECT_EQ(runs.last().token, CodeToken::Plain);
    EXPECT_EQ(runs.last().start + runs.last().length, code.size());
    // Each run before the last one ends at or before the first half of the pair, so both halves
    // lie in the plain rest.
    for (qsizetype i = 0; i + 1 < runs.size(); ++i)
        EXPECT_LE(runs[i].start + runs[i].length, kColouredLength - 1) << i;
}

TEST(CodeHighlighting, RunsGiveTheCodeBackUnchanged)
{
    // One sample with a keyword, a string, a number, a hash comment, a line break and a block
    // comment. The tags read it differently, and the empty one leaves it all plain, so the runs
    // are cut in different places.
    const QString code = QStringLiteral("def f(x):\n    return \"s\" + 0x1F # c\n/* b */ end");
    for (const char *lang : {"", "py", "sql", "js"}) {
        QString joined;
        qsizetype next = 0;
        for (const CodeRun &run : highlight(code, QLatin1String(lang))) {
            // Each run has to begin where the one before ended, which rules out gaps and overlaps.
            EXPECT_EQ(run.start, next) << lang;
            next = run.start + run.length;
            joined += code.mid(run.start, run.length);
        }
        EXPECT_EQ(joined, code) << lang;
    }
    // Empty code still gives one plain run of length zero, not an empty list.
    EXPECT_EQ(highlight(QString(), QStringLiteral("js")), (QList<CodeRun>{{CodeToken::Plain, 0, 0}}));
}

}  // namespace

} // namespace tarvolin
