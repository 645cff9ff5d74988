// The inline scanner against the grammar written as one regular expression: on many generated
// texts both find the same pieces, down to the innermost.
#include "ui/text/markup.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

namespace tarvolin {

namespace {

using namespace markup;

// The alternatives in the order of InlineKind; each "\s" stands inside a character class and
// becomes the grammar's white space.
QRegularExpression grammar()
{
    QString source = QStringLiteral(
        R"re(\\(?<esc>[*_~`|\\>]))re"
        R"re(|`(?<code>[^`\n]+)`)re"
        R"re(|\|\|(?<spoiler>.+?)\|\|)re"
        R"re(|\*\*(?<bold>.+?)\*\*)re"
        R"re(|__(?<under>.+?)__)re"
        R"re(|~~(?<strike>.+?)~~)re"
        R"re(|\[(?<mtext>[^\]\n]{1,200})\]\((?<murl>https?://[^\s)<>]+)\))re"
        R"re(|<(?<bare>https?://[^\s<>]+)>)re"
        R"re(|<t:(?<time>-?[0-9]{1,13})(?::(?<tstyle>[tTdDfFR]))?>)re"
        R"re(|<@&(?<role>[0-9]{1,20})>)re"
        R"re(|<#(?<channel>[0-9]{1,20})>)re"
        R"re(|<a?:(?<ename>[a-z0-9_]{2,32}):(?<emoji>[0-9]{1,20})>)re"
        R"re(|<@(?<mention>[0-9]{1,20})>)re"
        R"re(|(?<all>@(?:everyone|here))(?![A-Za-z0-9_]))re"
        R"re(|\*(?<em>[^*\s](?:[^*]*?[^*\s])?)\*)re"
        R"re(|(?<![A-Za-z0-9])_(?<em2>[^_\s](?:[^_]*?[^_\s])?)_(?![A-Za-z0-9]))re"
        R"re(|(?<link>https?://[^\s<>]+[^\s<>.,:;!?)"'\]]))re");
    // Done before compiling, so that the pattern uses the scanner's own set of white space. The
    // engine's "\s" would not count the no-break space unless asked for Unicode properties.
    source.replace(QStringLiteral("\\s"), QLatin1String(kSpaces));
    // Lets the dot cross line breaks, which bold, underline, strike and spoiler bodies may do.
    QRegularExpression pattern(source, QRegularExpression::DotMatchesEverythingOption);
    pattern.optimize();
    return pattern;
}

// The group that holds the body of each kind, at the index of that kind. Both writers below turn
// an index into a name or back, so the order has to follow InlineKind. The groups "murl", "tstyle"
// and "ename" are missing because they are extras, not bodies.
const char *const kBodies[] = {"esc", "code", "spoiler", "bold", "under", "strike", "mtext", "bare",
                               "time", "role", "channel", "emoji", "mention", "all", "em", "em2", "link"};

// Pieces written as "kind start+length [body|extra]", containers with their own pieces after.
void byScanner(QStringView text, QStringList &out)
{
    InlineScanner scanner(text);
    InlineMatch match;
    while (scanner.next(match)) {
        out.append(QStringLiteral("%1 %2+%3 [%4|%5]").arg(kBodies[int(match.kind)]).arg(match.start)
                       .arg(match.length).arg(match.body.toString(), match.extra.toString()));
        // The body is scanned as a text of its own, so the starts of inner pieces count from the
        // body, not from the whole text. byGrammar does the same, which keeps the two lists
        // comparable.
        if (isContainer(match.kind))
            byScanner(match.body, out);
    }
}

void byGrammar(const QRegularExpression &pattern, const QString &text, QStringList &out)
{
    qsizetype from = 0;
    while (from <= text.size()) {
        // Matching the whole text from an offset keeps the character before it visible to the
        // look-behind of the underscore form. Matching a cut-off rest would let "_b_" open right
        // after a letter.
        const QRegularExpressionMatch found = pattern.match(text, from);
        if (!found.hasMatch())
            return;
        int kind = 0;
        // Groups that took no part have a start of -1. Each alternative has one of the listed
        // groups, so after a match the loop stops inside the table.
        while (found.capturedStart(QLatin1String(kBodies[kind])) < 0)
            ++kind;
        QString extra;
        if (InlineKind(kind) == InlineKind::MaskedLink)
            extra = found.captured(u"murl");
        else if (InlineKind(kind) == InlineKind::Time)
            extra = found.captured(u"tstyle");
        else if (InlineKind(kind) == InlineKind::Emoji)
            extra = found.captured(u"ename");
        const QString body = found.captured(QLatin1String(kBodies[kind]));
        out.append(QStringLiteral("%1 %2+%3 [%4|%5]").arg(kBodies[kind]).arg(found.capturedStart())
                       .arg(found.capturedLength()).arg(body, extra));
        if (isContainer(InlineKind(kind)))
            byGrammar(pattern, body, out);
        // Each alternative takes at least one character, so the search moves on with each round;
        // from the end of the text nothing matches and the function returns.
        from = found.capturedEnd();
    }
}

// Short texts thick with markers, tokens, addresses, white space and characters beyond the
// basic plane, so that most forms open and many close.
QString generated(std::mt19937 &random)
{
    // The run of 14 digits is too long for a time, which takes 13, but fits an id, which takes 20.
    static const QStringList fragments{
        QStringLiteral("*"), QStringLiteral("**"), QStringLiteral("_"), QStringLiteral("__"),
        QStringLiteral("~~"), QStringLiteral("~"), QStringLiteral("||"), QStringLiteral("|"),
        QStringLiteral("`"), QStringLiteral("\\"), QStringLiteral("["), QStringLiteral("]"),
        QStringLiteral("("), QStringLiteral(")"), QStringLiteral("<"), QStringLiteral(">"),
        QStringLiteral("<@"), QStringLiteral("<@&"), QStringLiteral("<#"), QStringLiteral("<t:"),
        QStringLiteral("<:"), QStringLiteral("<a:"), QStringLiteral(":"), QStringLiteral("-"),
        QStringLiteral("@everyone"), QStringLiteral("@here"), QStringLiteral("@"),
        QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("http"),
        QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("wave"), QStringLiteral("h"),
        QStringLiteral("1"), QStringLiteral("42"), QStringLiteral("12345678901234"), QStringLiteral("R"),
        QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("\t"), QStringLiteral("\u00A0"),
        QStringLiteral("\u3000"), QStringLiteral("."), QStringLiteral(","), QStringLiteral("!"),
        QStringLiteral("?"), QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("é"),
        QStringLiteral("я"), QStringLiteral("\U0001F600"), QStringLiteral("x.io/p")};
    QString text;
    // From 1 to 24 pieces.
    const int count = 1 + int(random() % 24);
    for (int i = 0; i < count; ++i)
        text += fragments[int(random() % fragments.size())];
    return text;
}

TEST(MarkupGrammar, ScannerFindsWhatThePatternFinds)
{
    const QRegularExpression pattern = grammar();
    // A pattern that failed to compile would match nothing, so stop here with its error.
    ASSERT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();
    // The fixed seed gives the same texts on each run. The raw numbers are used with "%" because
    // the results of the standard distributions may differ between libraries.
    std::mt19937 random(7);
    for (int i = 0; i < 40000; ++i) {
        const QString text = generated(random);
        QStringList ours;
        QStringList theirs;
        byScanner(text, ours);
        byGrammar(pattern, text, theirs);
        // Stops at the first difference and prints the text that caused it.
        ASSERT_EQ(ours, theirs) << "text: " << text.toStdString();
    }
}

TEST(MarkupGrammar, LongRunsKeepTheirLimits)
{
    const QRegularExpression pattern = grammar();
    const QString emoji = QStringLiteral("<:%1:5>");
    // 200 characters in 201 units. Used as link words it still fits the limit, and with one more
    // "b" it does not, so a scanner that counted units would fail on the first of the two.
    const QString surrogates = QString(199, u'a') + QStringLiteral("\U0001F600");
    // Pairs on both sides of a limit: names of 32 and 33 characters, ids of 20 and 21 digits. In
    // the last text the first address has one character after its slashes, though two units, and
    // is no link; the second is one, without its full stop.
    for (const QString &text : {emoji.arg(QString(32, u'a')), emoji.arg(QString(33, u'a')),
                                QStringLiteral("<@%1>").arg(QString(20, u'1')),
                                QStringLiteral("<#%1>").arg(QString(21, u'1')),
                                u'[' + surrogates + QStringLiteral("](https://a.io)"),
                                u'[' + surrogates + QStringLiteral("b](https://a.io)"),
                                QStringLiteral("http://\U0001F600 http://a\U0001F600.")}) {
        QStringList ours;
        QStringList theirs;
        byScanner(text, ours);
        byGrammar(pattern, text, theirs);
        EXPECT_EQ(ours, theirs) << "text: " << text.toStdString();
    }
}

TEST(MarkupGrammar, LoneSurrogateLeavesNoPieces)
{
    // A high half at the end, a low half at the start, and a high half followed by a letter. The
    // piece is well formed in each text, yet a stray half anywhere leaves the whole text without
    // pieces.
    for (const QString &text : {QStringLiteral("**a** ") + QChar(0xD83D), QChar(0xDE00) + QStringLiteral(" *a*"),
                                QStringLiteral("`x`") + QChar(0xD83D) + QStringLiteral("a")}) {
        InlineScanner scanner(text);
        InlineMatch match;
        EXPECT_FALSE(scanner.next(match));
    }
}

// Texts are searched several units at a time: a form, or a lone surrogate, at each place in and
// past such a group, in texts shorter and longer than one.
TEST(MarkupGrammar, FormsCountWhereverTheyStand)
{
    const QRegularExpression pattern = grammar();
    // The last entry is a whole surrogate pair. It is no piece itself, but it must not be taken
    // for a lone half.
    const QStringList forms{QStringLiteral("**b**"), QStringLiteral("\\*"), QStringLiteral("`c`"),
                            QStringLiteral("||s||"), QStringLiteral("~~t~~"), QStringLiteral("_e_"),
                            QStringLiteral("[w](https://a.io)"), QStringLiteral("<#12>"), QStringLiteral("@here"),
                            QStringLiteral("<t:5:R>"), QStringLiteral("https://a.io/x"), QStringLiteral("\U0001F600")};
    for (int before = 0; before <= 18; ++before) {
        for (const QString &form : forms) {
            for (int after : {0, 1, 9}) {
                // Spaces go before the form because a letter would keep "_e_" from opening. The
                // letters behind it matter too: "@here" and "_e_" count at the end of the text but
                // not with a "z" after them.
                const QString text = QString(before, u' ') + form + QString(after, u'z');
                QStringList ours;
                QStringList theirs;
                byScanner(text, ours);
                byGrammar(pattern, text, theirs);
                EXPECT_EQ(ours, theirs) << "text: " << text.toStdString();
            }
        }
        for (const QChar lone : {QChar(0xD83D), QChar(0xDE00)}) {
            for (int after : {0, 1, 9}) {
                // The emphasis in front would be found at once if the scan began before the whole
                // text had been searched for lone halves. With up to 18 letters between, the half
                // stands as far as unit 21.
                const QString text = QStringLiteral("*a*") + QString(before, u'a') + lone + QString(after, u'a');
                InlineScanner scanner(text);
                InlineMatch match;
                EXPECT_FALSE(scanner.next(match)) << before << " " << after;
            }
        }
    }
}

}  // namespace

} // namespace tarvolin
