// One-line previews of message text, and the two whole-text questions behind them.
#include "ui/text/expression_text.h"
#include "ui/text/plain_text.h"

#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "support/qt_printers.h"
#include "support/named_cases.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

// The input is message text with its tokens and marks; the expected text is for the English
// interface.
struct PlainCase {
    const char *name;
    const char16_t *text;
    const char16_t *plain;
};

// The GIF label stands in only when the address is the whole message apart from outer white space;
// one more word and the address stays. Code is taken literally, so **a** and <@1> survive inside
// the fence, while the fence's language word is dropped and its line break becomes a space.
const PlainCase kPlain[] = {
    {"gif_address_alone", u"  https://media.klipy.com/a/b.gif ", u"GIF"},
    {"gif_address_with_word", u"https://klipy.com/x.gif wow", u"https://klipy.com/x.gif wow"},
    {"bold_with_spoiler", u"**a ||b|| c**", u"a [spoiler] c"},
    {"quote_then_line", u"> quoted\nplain", u"quoted plain"},
    {"code_fence_two_lines", u"```js\nlet **a**;\n<@1>\n```", u"let **a**; <@1>"},
    {"known_mention", u"hi <@1>", u"hi @Ann"},
    {"unknown_mention", u"hi <@2>", u"hi @…"},
    {"role_and_channel", u"<@&5> in <#6>", u"@… in #…"},
    {"emoji_name", u"<a:party:7>!", u":party:!"},
    {"time_for_the_reader", u"at <t:1700000000:t>!", u"at 22:13!"},
    {"time_without_style_in_full", u"**<t:1700000000>**", u"November 14, 2023 22:13"},
    {"time_beyond_any_date_as_written", u"at <t:9999999999999:t>", u"at <t:9999999999999:t>"},
    {"everyone_and_link", u"@here see https://a.io", u"@here see https://a.io"},
    {"bare_and_masked_links", u"<https://a.io> [the *rules*](https://b.io)", u"https://a.io the rules"},
    {"escapes_and_code", u"\\*x\\* `y`", u"*x* y"},
    {"headings_items_subtext", u"# Title\n- one\n12. two\n-# small", u"Title one two small"},
    {"white_space_collapses", u"\n\n  a\t\tb \n\n c  \n", u"a b c"},
    {"empty_text", u"", u""},
};

class PlainTexts : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainTexts, FlattenToOneLine)
{
    // Set before plainText runs because times are written in the local zone: 1700000000 is 22:13
    // in UTC and would read differently elsewhere.
    const ScopedTimeZone zone("UTC");
    // Knows only id 1, so <@1> becomes @Ann and <@2> shows the placeholder @….
    const NameLookup names = [](const QString &id) -> std::optional<QString> {
        if (id == u"1")
            return QStringLiteral("Ann");
        return std::nullopt;
    };
    EXPECT_EQ(plainText(QString::fromUtf16(GetParam().text), names, L10nEn::instance()),
              QString::fromUtf16(GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(Plain, PlainTexts, testing::ValuesIn(kPlain),
                         CaseName());

// An empty lookup gives the same placeholder as one that does not know the id.
TEST(PlainTexts, WorkWithoutANameLookup)
{
    EXPECT_EQ(plainText(QStringLiteral("<@1>"), {}, L10nRu::instance()), "@…");
}

TEST(PlainTexts, CollapseWhiteSpaceAlsoAroundALoneSurrogate)
{
    // The surrogate is joined on as a QChar because a C++ literal cannot name a lone one. It has
    // to come through unchanged, with the runs of white space on both sides still reduced to one
    // space.
    const QString text = QStringLiteral("a\n\n ") + QChar(0xD800) + QStringLiteral(" \t b ");
    EXPECT_EQ(plainText(text, {}, L10nEn::instance()), QStringLiteral("a ") + QChar(0xD800) + QStringLiteral(" b"));
}

// The host must be the domain itself or end in a dot and the domain, in any letter case. That is
// why "notklipy.com", which only shares the ending, and "klipy.com.evil.io", which only shares the
// beginning, are refused. White space around the address is ignored, but inside it is not.
TEST(IsGif, TakesOnlyHttpsAddressesOnTheServiceDomain)
{
    EXPECT_TRUE(isGif(QStringLiteral("https://klipy.com/g.gif")));
    EXPECT_TRUE(isGif(QStringLiteral(" https://static.KLIPY.com/g.gif\n")));
    EXPECT_FALSE(isGif(QStringLiteral("http://klipy.com/g.gif")));
    EXPECT_FALSE(isGif(QStringLiteral("https://user@klipy.com/g.gif")));
    EXPECT_FALSE(isGif(QStringLiteral("https://klipy.com/g .gif")));
    EXPECT_FALSE(isGif(QStringLiteral("https://notklipy.com/g.gif")));
    EXPECT_FALSE(isGif(QStringLiteral("https://klipy.com.evil.io/g.gif")));
    EXPECT_FALSE(isGif(QString()));
}

// Counts custom emoji tokens, not characters: 27 pass and 28 fail, with or without white space
// between them. At least one token is needed, so blank text fails, and so does a Unicode emoji,
// which is not a token.
TEST(OnlyEmoji, HoldsForOneTo27TokensAndWhiteSpace)
{
    EXPECT_TRUE(onlyEmoji(QStringLiteral("<:a1:5>")));
    EXPECT_TRUE(onlyEmoji(QStringLiteral("  <:a1:5>  <a:b2:6> \n")));
    EXPECT_TRUE(onlyEmoji(QStringLiteral("<:a1:5>").repeated(27)));
    EXPECT_FALSE(onlyEmoji(QStringLiteral("<:a1:5>").repeated(28)));
    EXPECT_FALSE(onlyEmoji(QStringLiteral("<:a1:5> hi")));
    EXPECT_FALSE(onlyEmoji(QStringLiteral("👍")));
    EXPECT_FALSE(onlyEmoji(QStringLiteral("<:A1:5>")));
    EXPECT_FALSE(onlyEmoji(QStringLiteral("  ")));
    EXPECT_FALSE(onlyEmoji(QString()));
}

}  // namespace

} // namespace tarvolin
