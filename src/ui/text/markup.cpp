#include "ui/text/markup.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <vector>

namespace tarvolin {

namespace markup {

namespace {

bool isLangChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
        || u == '+' || u == '-';
}

// What "." leaves out when it does not match line breaks.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029;
}

// At least one character, none of them a line break: the "(.+)$" of a line rule.
bool isLineRest(QStringView rest)
{
    if (rest.isEmpty())
        return false;
    for (QChar c : rest) {
        if (isLineBreak(c))
            return false;
    }
    return true;
}

// The next three backticks at or after `from`; -1 when there are none.
qsizetype fenceAt(QStringView text, qsizetype from)
{
    while (true) {
        const qsizetype tick = text.indexOf(u'`', from);
        if (tick < 0 || tick + 3 > text.size())
            return -1;
        if (text[tick + 1] == u'`' && text[tick + 2] == u'`')
            return tick;
        from = tick + 1;
    }
}

QStringView dropLastBreak(QStringView text)
{
    return text.endsWith(u'\n') ? text.chopped(1) : text;
}

// Runs of ordinary and quoted lines, with the heading, small-print and item lines between them.
// A run of ordinary lines is a stretch of the source as it stands, so it is cut out (and shared
// when it is the whole source) rather than joined line by line.
class LineBlocks
{
public:
    LineBlocks(const QString &source, QList<Block> &out) : m_source(source), m_out(out) {}

    // The lines of the source from `start`, `length` units long.
    void add(qsizetype start, qsizetype length)
    {
        const QStringView segment = QStringView(m_source).mid(start, length);
        qsizetype from = 0;
        while (true) {
            const qsizetype end = segment.indexOf(u'\n', from);
            const QStringView line = segment.mid(from, end < 0 ? -1 : end - from);
            if (line.startsWith(u">>> ") || line == u">>>") {
                flush();
                const qsizetype skip = line.size() == 3 ? 3 : 4;
                m_out.append(Quote{segment.mid(from + skip).toString()});
                return;
            }
            if (line.startsWith(u"> ") || line == u">") {
                joinQuoted(line.mid(line.size() == 1 ? 1 : 2));
            } else if (std::optional<Block> block = lineBlock(line)) {
                flush();
                m_out.append(std::move(*block));
            } else {
                joinPlain(start + from, start + from + line.size());
            }
            if (end < 0)
                break;
            from = end + 1;
        }
        flush();
    }

private:
    void joinQuoted(QStringView line)
    {
        if (m_plain)
            flush();
        if (m_quoted)
            m_run += u'\n';
        m_run += line;
        m_quoted = true;
    }

    void joinPlain(qsizetype from, qsizetype to)
    {
        if (m_quoted)
            flush();
        if (!m_plain)
            m_plainFrom = from;
        m_plainTo = to;
        m_plain = true;
    }

    void flush()
    {
        if (m_quoted)
            m_out.append(Quote{m_run});
        if (m_plain) {
            const qsizetype length = m_plainTo - m_plainFrom;
            m_out.append(Lines{length == m_source.size() ? m_source : m_source.mid(m_plainFrom, length)});
        }
        m_run.clear();
        m_quoted = false;
        m_plain = false;
    }

    const QString &m_source;
    QList<Block> &m_out;
    QString m_run;            // the quoted run so far
    bool m_quoted = false;
    bool m_plain = false;
    qsizetype m_plainFrom = 0;
    qsizetype m_plainTo = 0;
};

}  // namespace

std::optional<Block> lineBlock(QStringView line)
{
    if (line.isEmpty())
        return std::nullopt;
    const QChar first = line.front();
    if (first == u'#') {
        qsizetype hashes = 0;
        while (hashes < line.size() && line[hashes] == u'#')
            ++hashes;
        if (hashes <= 3 && hashes < line.size() && line[hashes] == u' '
            && isLineRest(line.mid(hashes + 1)))
            return Heading{int(hashes), line.mid(hashes + 1).toString()};
        return std::nullopt;
    }
    if (line.startsWith(u"-# ")) {
        if (isLineRest(line.mid(3)))
            return Subtext{line.mid(3).toString()};
    }
    qsizetype spaces = 0;
    while (spaces < line.size() && line[spaces] == u' ')
        ++spaces;
    const QStringView rest = line.mid(spaces);
    qsizetype markerLength = 0;
    if (rest.startsWith(u'-') || rest.startsWith(u'*')) {
        markerLength = 1;
    } else {
        qsizetype digits = 0;
        while (digits < rest.size() && digits < 4 && rest[digits] >= u'0' && rest[digits] <= u'9')
            ++digits;
        if (digits >= 1 && digits <= 3 && digits < rest.size() && rest[digits] == u'.')
            markerLength = digits + 1;
    }
    if (markerLength == 0 || markerLength >= rest.size() || rest[markerLength] != u' ')
        return std::nullopt;
    const QStringView text = rest.mid(markerLength + 1);
    if (!isLineRest(text))
        return std::nullopt;
    const QStringView marker = rest.first(markerLength);
    return Item{int(std::min<qsizetype>(spaces / 2, 2)),
                marker.endsWith(u'.') ? marker.toString() : QStringLiteral("•"), text.toString()};
}

QString head(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text[length - 1].isHighSurrogate())
        --length;
    QString start = text.first(length);
    // Fences pair up in order, as blocks() reads them.
    bool open = false;
    for (qsizetype at = fenceAt(start, 0); at >= 0; at = fenceAt(start, at + 3))
        open = !open;
    if (open)
        start += QStringLiteral("\n```");
    return start;
}

QList<Block> blocks(const QString &text)
{
    QList<Block> out;
    LineBlocks lines(text, out);
    const QStringView all(text);
    qsizetype done = 0;   // the end of the previous fence
    while (true) {
        const qsizetype open = fenceAt(all, done);
        if (open < 0)
            break;
        // The content may not run on without a closing fence.
        const qsizetype close = fenceAt(all, open + 3);
        if (close < 0)
            break;
        qsizetype body = open + 3;
        QString lang;
        qsizetype tagEnd = body;
        while (tagEnd < close && isLangChar(all[tagEnd]))
            ++tagEnd;
        // The tag counts only when a line break follows it directly.
        if (tagEnd < close && all[tagEnd] == u'\n') {
            lang = all.mid(body, tagEnd - body).toString().toLower();
            body = tagEnd + 1;
        }
        const qsizetype before = dropLastBreak(all.mid(done, open - done)).size();
        if (before > 0)
            lines.add(done, before);
        out.append(Code{lang, dropLastBreak(all.mid(body, close - body)).toString()});
        done = close + 3;
    }
    if (all.mid(done).startsWith(u'\n'))
        ++done;
    if (done < all.size() || out.isEmpty())
        lines.add(done, all.size() - done);
    return out;
}

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == ' ' || (u >= '\t' && u <= '\r');
    return u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029
        || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

bool isContainer(InlineKind kind)
{
    switch (kind) {
    case InlineKind::Bold:
    case InlineKind::Under:
    case InlineKind::Strike:
    case InlineKind::Em:
    case InlineKind::Em2:
    case InlineKind::MaskedLink:
        return true;
    default:
        return false;
    }
}

namespace {

// Each "\\s" stands inside a character class and becomes the grammar's white space.
constexpr const char *kInline =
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
    R"re(|(?<link>https?://[^\s<>]+[^\s<>.,:;!?)"'\]]))re";

// The inline pattern compiled once for the engine's 16-bit units with its JIT, the numbers of
// its groups by kind, and one match block that every scan reuses: scans run on one thread and
// take what they need from a match before the next one starts.
class Pattern
{
public:
    Pattern()
    {
        QString source = QString::fromUtf8(kInline);
        source.replace(QStringLiteral("\\s"), QLatin1String(kSpaces));
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(source.utf16()), PCRE2_SIZE(source.size()),
                                  PCRE2_UTF | PCRE2_DOTALL, &error, &offset, nullptr);
        Q_ASSERT(m_code);
        pcre2_jit_compile_16(m_code, PCRE2_JIT_COMPLETE);
        m_data = pcre2_match_data_create_from_pattern_16(m_code, nullptr);
        // Long texts with many openings need more than the JIT's default stack.
        m_stack = pcre2_jit_stack_create_16(32 * 1024, 1024 * 1024, nullptr);
        m_context = pcre2_match_context_create_16(nullptr);
        pcre2_jit_stack_assign_16(m_context, nullptr, m_stack);

        const char *bodies[17] = {"esc", "code", "spoiler", "bold", "under", "strike", "mtext",
                                  "bare", "time", "role", "channel", "emoji", "mention", "all",
                                  "em", "em2", "link"};
        uint32_t groups = 0;
        pcre2_pattern_info_16(m_code, PCRE2_INFO_CAPTURECOUNT, &groups);
        m_kindOf.assign(groups + 1, -1);
        for (int i = 0; i < 17; ++i) {
            m_body[i] = number(bodies[i]);
            m_extra[i] = -1;
            m_kindOf[m_body[i]] = i;
        }
        second(InlineKind::MaskedLink, "murl");
        second(InlineKind::Time, "tstyle");
        second(InlineKind::Emoji, "ename");
    }

    ~Pattern()
    {
        pcre2_match_context_free_16(m_context);
        pcre2_jit_stack_free_16(m_stack);
        pcre2_match_data_free_16(m_data);
        pcre2_code_free_16(m_code);
    }

    Pattern(const Pattern &) = delete;
    Pattern &operator=(const Pattern &) = delete;

    // The next piece of `text` at or after `from`; false when there is none, when the text is
    // not valid UTF-16 (`checked` off) or when the engine gives up on it.
    bool find(QStringView text, qsizetype from, bool checked, InlineMatch &match) const
    {
        const int found = pcre2_match_16(m_code, reinterpret_cast<PCRE2_SPTR16>(text.utf16()),
                                         PCRE2_SIZE(text.size()), PCRE2_SIZE(from),
                                         checked ? PCRE2_NO_UTF_CHECK : 0, m_data, m_context);
        if (found <= 1)
            return false;
        // Only the alternative that matched sets groups, and its last set group names it.
        const int kind = m_kindOf[found - 1];
        if (kind < 0)
            return false;
        const PCRE2_SIZE *at = pcre2_get_ovector_pointer_16(m_data);
        const auto view = [&](int group) {
            if (group < 0 || at[2 * group] == PCRE2_UNSET)
                return QStringView();
            return text.mid(qsizetype(at[2 * group]), qsizetype(at[2 * group + 1] - at[2 * group]));
        };
        match.kind = InlineKind(kind);
        match.start = qsizetype(at[0]);
        match.length = qsizetype(at[1] - at[0]);
        match.body = view(m_body[kind]);
        match.extra = view(m_extra[kind]);
        return true;
    }

private:
    int number(const char *name) const
    {
        const QString wide = QString::fromLatin1(name);
        return pcre2_substring_number_from_name_16(m_code, reinterpret_cast<PCRE2_SPTR16>(wide.utf16()));
    }

    void second(InlineKind kind, const char *name)
    {
        m_extra[int(kind)] = number(name);
        m_kindOf[m_extra[int(kind)]] = int(kind);
    }

    pcre2_code_16 *m_code = nullptr;
    pcre2_match_data_16 *m_data = nullptr;
    pcre2_jit_stack_16 *m_stack = nullptr;
    pcre2_match_context_16 *m_context = nullptr;
    std::vector<int> m_kindOf;   // by group number: the kind whose alternative holds it
    int m_body[17];
    int m_extra[17];
};

const Pattern &pattern()
{
    static const Pattern compiled;
    return compiled;
}

// The characters at which a piece can begin; a link begins at "http".
bool mayHoldPieces(QStringView text)
{
    static const auto starts = [] {
        std::array<bool, 128> table{};
        for (char c : QByteArrayView("\\`|*_~[<@"))
            table[uchar(c)] = true;
        return table;
    }();
    const qsizetype size = text.size();
    const QChar *chars = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = chars[i].unicode();
        if (u < 128 && starts[u])
            return true;
        if (u == 'h' && i + 3 < size && chars[i + 1] == u't' && chars[i + 2] == u't'
            && chars[i + 3] == u'p')
            return true;
    }
    return false;
}

}  // namespace

InlineScanner::InlineScanner(QStringView text) : m_text(text)
{
    m_none = !mayHoldPieces(text);
}

bool InlineScanner::next(InlineMatch &match)
{
    if (m_none || m_from > m_text.size())
        return false;
    if (!pattern().find(m_text, m_from, m_checked, match)) {
        m_none = true;
        return false;
    }
    // The first search checked the text's UTF-16; the later ones start at piece ends.
    m_checked = true;
    m_from = match.start + match.length;
    return true;
}

}  // namespace markup

} // namespace tarvolin
