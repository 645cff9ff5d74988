/*
 * Cuts a piece of code into coloured and plain runs with a single regular expression. The tag
 * decides whether to colour at all and which comment markers go into the pattern; its named groups
 * then tell what kind of token each match is. Words are looked up in one shared set, and whatever
 * isn't coloured is gathered into the plain runs between tokens.
 */
#include "ui/text/code_highlighter.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tarvolin {

namespace {

// The words must be separated by exactly one space: a second one would add an empty word to the
// set.
QSet<QString> wordSet(const char *words)
{
    const QStringList split = QString::fromLatin1(words).split(u' ');
    return QSet<QString>(split.cbegin(), split.cend());
}

const QSet<QString> &plainTags()
{
    static const QSet<QString> tags = wordSet("text txt plain ansi");
    return tags;
}

const QSet<QString> &hashTags()
{
    // For these tags "#" replaces "//" as the line comment, so Python's 7 // 2 keeps its colours.
    static const QSet<QString> tags = wordSet(
        "py python sh bash shell zsh yaml yml toml rb ruby r ini conf dockerfile makefile");
    return tags;
}

const QSet<QString> &dashTags()
{
    // Here "--" is added to the usual markers; "//" still counts.
    static const QSet<QString> tags = wordSet("sql lua hs haskell");
    return tags;
}

// One set for every language, compared with case.
const QSet<QString> &keywords()
{
    // The pieces join into one literal, so each but the last must end in a space; otherwise "else"
    // and "enum" would become one word.
    static const QSet<QString> words = wordSet(
        "abstract async await break case catch class const continue default defer do else "
        "enum export extends false final finally fn for func function go if impl implements "
        "import in interface let match mut new nil null package private protected pub public "
        "return static struct super switch this throw trait true try type typeof use val var "
        "void while yield late required override self Self chan select range map and as def "
        "del elif end except from global is lambda local None not or pass raise then True "
        "False with fi done esac echo unless until module insert update delete into values "
        "where join left right inner outer on group by order having limit offset create table "
        "index alter drop primary key references returning distinct union set begin commit "
        "rollback");
    return words;
}

QRegularExpression patternFor(const QString &lang)
{
    // The group stays open here, takes the line comment markers for the tag, and is closed below.
    QString comment = QStringLiteral(R"re((?<comment>/\*[\s\S]*?\*/)re");
    comment += hashTags().contains(lang) ? QStringLiteral("|#[^\\n]*") : QStringLiteral("|//[^\\n]*");
    if (dashTags().contains(lang))
        comment += QStringLiteral("|--[^\\n]*");
    comment += u')';
    // Double and single quotes must close on their own line, else they are no string; backticks
    // may span lines. A backslash takes the next character with it, so an escaped quote doesn't
    // end the string.
    const QString string = QStringLiteral(
        R"re((?<string>"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|`(?:\\.|[^`\\])*`))re");
    const QString number = QStringLiteral(R"re((?<number>\b(?:0x[0-9a-fA-F]+|[0-9]+(?:\.[0-9]+)?)\b))re");
    // Takes whole words, so the "for" in "format" is never seen as a keyword.
    const QString word = QStringLiteral(R"re((?<word>\b[A-Za-z_][A-Za-z0-9_]*\b))re");
    // The leftmost match wins: "//" within quotes belongs to the string, and a quote within a
    // comment to the comment.
    return QRegularExpression(comment + u'|' + string + u'|' + number + u'|' + word);
}

}  // namespace

QList<CodeRun> highlight(const QString &code, const QString &lang)
{
    if (lang.isEmpty() || plainTags().contains(lang))
        return {CodeRun{CodeToken::Plain, 0, code.size()}};
    const QRegularExpression pattern = patternFor(lang);
    const int commentGroup = int(pattern.namedCaptureGroups().indexOf(QStringLiteral("comment")));
    const int stringGroup = int(pattern.namedCaptureGroups().indexOf(QStringLiteral("string")));
    const int numberGroup = int(pattern.namedCaptureGroups().indexOf(QStringLiteral("number")));
    const bool sql = lang == u"sql";
    QList<CodeRun> runs;
    qsizetype done = 0;
    // Fills the gap since the last run with a plain one. For "if (x)" it adds a keyword at 0 of
    // length 2; "x" adds nothing, and the end of the function appends a plain run at 2 of length
    // 4.
    const auto add = [&](CodeToken token, qsizetype start, qsizetype length) {
        if (start > done)
            runs.append({CodeToken::Plain, done, start - done});
        runs.append({token, start, length});
        done = start + length;
    };
    // Never inside a surrogate pair; a token that crosses the end stays plain.
    qsizetype coloured = std::min(code.size(), kColouredLength);
    if (coloured < code.size() && code[coloured].isLowSurrogate())
        --coloured;
    // The cut starts at 0, so the match positions hold for the whole code too.
    QRegularExpressionMatchIterator matches = pattern.globalMatch(code.first(coloured));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart(0);
        const qsizetype length = match.capturedLength(0);
        // A group that took no part in the match starts at -1.
        if (match.capturedStart(commentGroup) >= 0) {
            add(CodeToken::Comment, start, length);
        } else if (match.capturedStart(stringGroup) >= 0) {
            add(CodeToken::String, start, length);
        } else if (match.capturedStart(numberGroup) >= 0) {
            add(CodeToken::Number, start, length);
        } else {
            const QString word = match.captured(0);
            // SQL is often written in capitals, so SELECT is also tried as "select".
            if (keywords().contains(word) || (sql && keywords().contains(word.toLower())))
                add(CodeToken::Keyword, start, length);
        }
    }
    // Covers the rest, including what lies beyond the coloured length. Empty code gets one run of
    // length 0, so the result is never empty.
    if (done < code.size() || runs.isEmpty())
        runs.append({CodeToken::Plain, done, code.size() - done});
    return runs;
}

} // namespace tarvolin
