#include "ui/text/markup.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvolin {

namespace markup {

namespace {

#if defined(__SSE2__)
// Messages are mostly words, so their units are searched eight at a time where the processor can.
constexpr qsizetype kGroup = 8;

__m128i unitsAt(const char16_t *chars)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars));
}

// All ones in the lanes that hold `unit`.
__m128i same(__m128i units, char16_t unit)
{
    return _mm_cmpeq_epi16(units, _mm_set1_epi16(short(unit)));
}

// The first unit at or after `from` whose lane `marks` sets, in a text of at least one group;
// `size` when there is none. The last group is the one that ends with the text, overlapping the
// one before, so that no unit past the end is read and the last few are not tried one by one.
template<typename Marks>
qsizetype firstMarked(const char16_t *chars, qsizetype from, qsizetype size, Marks marks)
{
    // Two mask bits a lane.
    for (; from + kGroup <= size; from += kGroup) {
        if (const auto bits = unsigned(_mm_movemask_epi8(marks(unitsAt(chars + from)))))
            return from + std::countr_zero(bits) / 2;
    }
    if (from >= size)
        return size;
    const qsizetype last = size - kGroup;
    const auto bits = unsigned(_mm_movemask_epi8(marks(unitsAt(chars + last)))) >> (2 * (from - last));
    return bits == 0 ? size : from + std::countr_zero(bits) / 2;
}
#endif

// The first of either unit at or after `from`; `size` when there is none.
qsizetype firstOf(const char16_t *chars, qsizetype from, qsizetype size, char16_t one, char16_t other)
{
#if defined(__SSE2__)
    if (size >= kGroup)
        return firstMarked(chars, from, size, [&](__m128i units) {
            return _mm_or_si128(same(units, one), same(units, other));
        });
#endif
    while (from < size && chars[from] != one && chars[from] != other)
        ++from;
    return from;
}

// The first `unit` of a text at or after `from`; -1 when there is none.
qsizetype findUnit(QStringView text, qsizetype from, char16_t unit)
{
    const qsizetype at = firstOf(text.utf16(), from, text.size(), unit, unit);
    return at < text.size() ? at : -1;
}

// Whether a text holds either unit.
bool holdsEither(QStringView text, char16_t one, char16_t other)
{
    return firstOf(text.utf16(), 0, text.size(), one, other) < text.size();
}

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
        const qsizetype tick = findUnit(text, from, u'`');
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

    // The lines of the source from `start`, `length` units long; `oneLine` when they hold no
    // line break.
    void add(qsizetype start, qsizetype length, bool oneLine = false)
    {
        const QStringView segment = QStringView(m_source).mid(start, length);
        qsizetype from = 0;
        while (true) {
            const qsizetype end = oneLine ? -1 : findUnit(segment, from, u'\n');
            const QStringView line = segment.mid(from, end < 0 ? -1 : end - from);
            const bool marked = !line.isEmpty() && line.front() == u'>';
            if (marked && (line.startsWith(u">>> ") || line == u">>>")) {
                flush();
                const qsizetype skip = line.size() == 3 ? 3 : 4;
                m_out.append(Quote{segment.mid(from + skip).toString()});
                return;
            }
            if (marked && (line.startsWith(u"> ") || line == u">")) {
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
    if (first == u'-' && line.startsWith(u"-# ")) {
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
    // Most messages are one line without a fence.
    if (!holdsEither(text, u'`', u'\n')) {
        lines.add(0, text.size(), true);
        return out;
    }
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

bool isAsciiDigit(char16_t u)
{
    return u >= '0' && u <= '9';
}

bool isAsciiAlnum(char16_t u)
{
    return isAsciiDigit(u) || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isEmojiNameChar(char16_t u)
{
    return isAsciiDigit(u) || (u >= 'a' && u <= 'z') || u == '_';
}

// What ends an address's run: white space and the angle brackets.
bool endsAddress(char16_t u)
{
    return u == '<' || u == '>' || isSpace(QChar(u));
}

// What a bare address may not end with, so that the sentence's own punctuation stays outside.
bool isTrailingPunctuation(char16_t u)
{
    switch (u) {
    case '.': case ',': case ':': case ';': case '!': case '?': case ')': case '"': case '\'': case ']':
        return true;
    default:
        return false;
    }
}

bool isLowSurrogate(char16_t u)
{
    return (u & 0xFC00) == 0xDC00;
}

bool isSurrogate(char16_t u)
{
    return (u & 0xF800) == 0xD800;
}

// The first surrogate at or after `from`; `size` when there is none.
qsizetype nextSurrogate(const char16_t *chars, qsizetype from, qsizetype size)
{
#if defined(__SSE2__)
    if (size >= kGroup) {
        const __m128i kinds = _mm_set1_epi16(short(0xF800));
        return firstMarked(chars, from, size, [&](__m128i units) {
            return same(_mm_and_si128(units, kinds), 0xD800);
        });
    }
#endif
    while (from < size && !isSurrogate(chars[from]))
        ++from;
    return from;
}

// Every surrogate in its pair.
bool isValidUtf16(const char16_t *chars, qsizetype size)
{
    for (qsizetype at = nextSurrogate(chars, 0, size); at < size; at = nextSurrogate(chars, at + 2, size)) {
        if (chars[at] >= 0xDC00 || at + 1 == size || !isLowSurrogate(chars[at + 1]))
            return false;
    }
    return true;
}

// Which characters can begin a piece, and so which forms are tried there. An address is found by
// the colon after "http" or "https" rather than by its first letter, which most words hold.
enum Opening : uint8_t { None, Backslash, Backtick, Bar, Star, Underscore, Tilde, Bracket, Angle, At, Colon };

// By basic Latin character.
constexpr std::array<uint8_t, 128> kOpenings = [] {
    std::array<uint8_t, 128> table{};
    table['\\'] = Backslash;
    table['`'] = Backtick;
    table['|'] = Bar;
    table['*'] = Star;
    table['_'] = Underscore;
    table['~'] = Tilde;
    table['['] = Bracket;
    table['<'] = Angle;
    table['@'] = At;
    table[':'] = Colon;
    return table;
}();

bool opens(char16_t u)
{
    return u < 0x80 && kOpenings[u] != None;
}

// The first unit at or after `from` that can begin a piece; `size` when there is none.
qsizetype nextOpening(const char16_t *chars, qsizetype from, qsizetype size)
{
#if defined(__SSE2__)
    if (size >= kGroup)
        return firstMarked(chars, from, size, [](__m128i u) {
            return _mm_or_si128(
                _mm_or_si128(_mm_or_si128(same(u, '\\'), same(u, '`')), _mm_or_si128(same(u, '|'), same(u, '*'))),
                _mm_or_si128(_mm_or_si128(_mm_or_si128(same(u, '_'), same(u, '~')), _mm_or_si128(same(u, '['), same(u, '<'))),
                             _mm_or_si128(same(u, '@'), same(u, ':'))));
        });
#endif
    while (from < size && !opens(chars[from]))
        ++from;
    return from;
}

// Reads the forms of the grammar at one position of a text. Each method answers whether its form
// stands at `at` and fills the match when it does; none looks back further than one character.
class Forms
{
public:
    explicit Forms(QStringView text) : m_text(text), m_chars(text.utf16()), m_size(text.size()) {}

    // "\" and one of the characters that markup gives a meaning to.
    bool escape(qsizetype at, InlineMatch &match) const
    {
        if (at + 1 >= m_size)
            return false;
        switch (m_chars[at + 1]) {
        case '*': case '_': case '~': case '`': case '|': case '\\': case '>':
            return set(match, InlineKind::Esc, at, 2, at + 1, 1);
        default:
            return false;
        }
    }

    // One backtick, at least one character on the same line, one backtick.
    bool code(qsizetype at, InlineMatch &match) const
    {
        qsizetype end = at + 1;
        while (end < m_size && m_chars[end] != '`' && m_chars[end] != '\n')
            ++end;
        if (end == m_size || m_chars[end] != '`' || end == at + 1)
            return false;
        return set(match, InlineKind::Code, at, end + 1 - at, at + 1, end - at - 1);
    }

    // A doubled marker, the shortest run of at least one character (line breaks too), the marker
    // again.
    bool paired(qsizetype at, char16_t marker, InlineKind kind, InlineMatch &match) const
    {
        if (at + 1 >= m_size || m_chars[at + 1] != marker)
            return false;
        // The inner text starts with a whole character, so a closing pair can't start in it.
        const qsizetype first = at + 2;
        if (first >= m_size)
            return false;
        qsizetype close = first + ((m_chars[first] & 0xFC00) == 0xD800 ? 2 : 1);
        for (; close + 1 < m_size; ++close) {
            if (m_chars[close] == marker && m_chars[close + 1] == marker)
                return set(match, kind, at, close + 2 - at, first, close - first);
        }
        return false;
    }

    // One marker, an inner text without that marker whose first and last characters are not
    // white space, the marker again. The underscore's form also stands apart from letters and
    // digits on both sides.
    bool emphasis(qsizetype at, char16_t marker, InlineKind kind, InlineMatch &match) const
    {
        const bool apart = marker == '_';
        if (apart && at > 0 && isAsciiAlnum(m_chars[at - 1]))
            return false;
        const qsizetype first = at + 1;
        if (first >= m_size || m_chars[first] == marker || isSpace(QChar(m_chars[first])))
            return false;
        qsizetype close = first + 1;
        while (close < m_size && m_chars[close] != marker)
            ++close;
        if (close == m_size || isSpace(QChar(m_chars[close - 1])))
            return false;
        if (apart && close + 1 < m_size && isAsciiAlnum(m_chars[close + 1]))
            return false;
        return set(match, kind, at, close + 1 - at, first, close - first);
    }

    // "[words](address)": 1 to 200 characters without "]" or a line break, and a web address
    // that runs to the first ")" without white space or angle brackets before it.
    bool maskedLink(qsizetype at, InlineMatch &match) const
    {
        qsizetype end = at + 1;
        int characters = 0;
        while (end < m_size && m_chars[end] != ']' && m_chars[end] != '\n') {
            if (!isLowSurrogate(m_chars[end]) && ++characters > 200)
                return false;
            ++end;
        }
        if (end + 1 >= m_size || characters == 0 || m_chars[end] != ']' || m_chars[end + 1] != '(')
            return false;
        const qsizetype address = end + 2;
        const qsizetype rest = schemeEnd(address);
        if (rest < 0)
            return false;
        qsizetype close = rest;
        while (close < m_size && m_chars[close] != ')' && !endsAddress(m_chars[close]))
            ++close;
        if (close == rest || close == m_size || m_chars[close] != ')')
            return false;
        set(match, InlineKind::MaskedLink, at, close + 1 - at, at + 1, end - at - 1);
        match.extra = m_text.sliced(address, close - address);
        return true;
    }

    // "<", a web address, ">".
    bool bare(qsizetype at, InlineMatch &match) const
    {
        const qsizetype rest = schemeEnd(at + 1);
        if (rest < 0)
            return false;
        qsizetype close = rest;
        while (close < m_size && !endsAddress(m_chars[close]))
            ++close;
        if (close == rest || close == m_size || m_chars[close] != '>')
            return false;
        return set(match, InlineKind::Bare, at, close + 1 - at, at + 1, close - at - 1);
    }

    // "<t:", seconds (1 to 13 digits, perhaps negative), perhaps ":" and a style letter, ">".
    bool time(qsizetype at, InlineMatch &match) const
    {
        if (at + 2 >= m_size || m_chars[at + 2] != ':')
            return false;
        const qsizetype seconds = at + 3;
        qsizetype digits = seconds < m_size && m_chars[seconds] == '-' ? seconds + 1 : seconds;
        const qsizetype end = digitsEnd(digits, 13);
        if (end < 0 || end == m_size)
            return false;
        if (m_chars[end] == '>')
            return set(match, InlineKind::Time, at, end + 1 - at, seconds, end - seconds);
        if (m_chars[end] != ':' || end + 2 >= m_size || m_chars[end + 2] != '>')
            return false;
        switch (m_chars[end + 1]) {
        case 't': case 'T': case 'd': case 'D': case 'f': case 'F': case 'R':
            set(match, InlineKind::Time, at, end + 3 - at, seconds, end - seconds);
            match.extra = m_text.sliced(end + 1, 1);
            return true;
        default:
            return false;
        }
    }

    // "<" and a prefix, an id of 1 to 20 digits, ">".
    bool token(qsizetype at, qsizetype prefix, InlineKind kind, InlineMatch &match) const
    {
        const qsizetype id = at + 1 + prefix;
        const qsizetype end = digitsEnd(id, 20);
        if (end < 0 || end == m_size || m_chars[end] != '>')
            return false;
        return set(match, kind, at, end + 1 - at, id, end - id);
    }

    // "<:" or "<a:", a name of 2 to 32 small letters, digits and underscores, ":", an id, ">".
    bool emoji(qsizetype at, InlineMatch &match) const
    {
        qsizetype colon = at + 1;
        if (colon < m_size && m_chars[colon] == 'a')
            ++colon;
        if (colon >= m_size || m_chars[colon] != ':')
            return false;
        const qsizetype name = colon + 1;
        qsizetype nameEnd = name;
        while (nameEnd < m_size && nameEnd - name <= 32 && isEmojiNameChar(m_chars[nameEnd]))
            ++nameEnd;
        if (nameEnd - name < 2 || nameEnd - name > 32 || nameEnd == m_size || m_chars[nameEnd] != ':')
            return false;
        const qsizetype id = nameEnd + 1;
        const qsizetype end = digitsEnd(id, 20);
        if (end < 0 || end == m_size || m_chars[end] != '>')
            return false;
        set(match, InlineKind::Emoji, at, end + 1 - at, id, end - id);
        match.extra = m_text.sliced(name, nameEnd - name);
        return true;
    }

    // "@everyone" or "@here" as a word of its own.
    bool everyone(qsizetype at, InlineMatch &match) const
    {
        const QStringView rest = m_text.sliced(at + 1);
        qsizetype length = 0;
        if (rest.startsWith(u"everyone"))
            length = 9;
        else if (rest.startsWith(u"here"))
            length = 5;
        else
            return false;
        const qsizetype end = at + length;
        if (end < m_size && (isAsciiAlnum(m_chars[end]) || m_chars[end] == '_'))
            return false;
        return set(match, InlineKind::All, at, length, at, length);
    }

    // A web address in the text: what follows "://" up to white space or an angle bracket, less
    // the punctuation at its end, with at least two characters left.
    bool link(qsizetype at, InlineMatch &match) const
    {
        const qsizetype rest = schemeEnd(at);
        if (rest < 0)
            return false;
        qsizetype end = rest;
        while (end < m_size && !endsAddress(m_chars[end]))
            ++end;
        while (end > rest && isTrailingPunctuation(m_chars[end - 1]))
            --end;
        // The last character, a pair of surrogates when it ends in one, must not be the first.
        qsizetype last = end - 1;
        if (last > rest && isLowSurrogate(m_chars[last]) && (m_chars[last - 1] & 0xFC00) == 0xD800)
            --last;
        if (last <= rest)
            return false;
        return set(match, InlineKind::Link, at, end - at, at, end - at);
    }

private:
    bool set(InlineMatch &match, InlineKind kind, qsizetype start, qsizetype length, qsizetype body,
             qsizetype bodyLength) const
    {
        match.kind = kind;
        match.start = start;
        match.length = length;
        match.body = m_text.sliced(body, bodyLength);
        match.extra = QStringView();
        return true;
    }

    // Where the address goes on after "http://" or "https://" at `at`; -1 without either.
    qsizetype schemeEnd(qsizetype at) const
    {
        if (at + 7 > m_size || m_chars[at] != 'h' || m_chars[at + 1] != 't' || m_chars[at + 2] != 't'
            || m_chars[at + 3] != 'p')
            return -1;
        qsizetype colon = at + 4;
        if (m_chars[colon] == 's')
            ++colon;
        if (colon + 3 > m_size || m_chars[colon] != ':' || m_chars[colon + 1] != '/' || m_chars[colon + 2] != '/')
            return -1;
        return colon + 3;
    }

    // The end of a run of 1 to `most` digits at `at`; -1 when there is none or a longer one.
    qsizetype digitsEnd(qsizetype at, qsizetype most) const
    {
        qsizetype end = at;
        while (end < m_size && end - at <= most && isAsciiDigit(m_chars[end]))
            ++end;
        if (end == at || end - at > most)
            return -1;
        return end;
    }

    QStringView m_text;
    const char16_t *m_chars;
    qsizetype m_size;
};

}  // namespace

bool InlineScanner::pieceAt(qsizetype at, InlineMatch &match) const
{
    const Forms forms(m_text);
    switch (kOpenings[m_text.utf16()[at]]) {
    case Backslash:
        return forms.escape(at, match);
    case Backtick:
        return forms.code(at, match);
    case Bar:
        return forms.paired(at, u'|', InlineKind::Spoiler, match);
    case Star:
        return forms.paired(at, u'*', InlineKind::Bold, match) || forms.emphasis(at, u'*', InlineKind::Em, match);
    case Underscore:
        return forms.paired(at, u'_', InlineKind::Under, match)
            || forms.emphasis(at, u'_', InlineKind::Em2, match);
    case Tilde:
        return forms.paired(at, u'~', InlineKind::Strike, match);
    case Bracket:
        return forms.maskedLink(at, match);
    case Angle: {
        if (at + 1 >= m_text.size())
            return false;
        switch (m_text.utf16()[at + 1]) {
        case 'h':
            return forms.bare(at, match);
        case 't':
            return forms.time(at, match);
        case '@':
            return at + 2 < m_text.size() && m_text.utf16()[at + 2] == '&'
                ? forms.token(at, 2, InlineKind::Role, match)
                : forms.token(at, 1, InlineKind::Mention, match);
        case '#':
            return forms.token(at, 1, InlineKind::Channel, match);
        case 'a':
        case ':':
            return forms.emoji(at, match);
        default:
            return false;
        }
    }
    case At:
        return forms.everyone(at, match);
    case Colon: {
        // The address begins at its "http", which must not lie in the piece before.
        const QStringView before = m_text.first(at);
        qsizetype start = -1;
        if (before.endsWith(u"https"))
            start = at - 5;
        else if (before.endsWith(u"http"))
            start = at - 4;
        return start >= m_from && forms.link(start, match);
    }
    default:
        return false;
    }
}

bool InlineScanner::next(InlineMatch &match)
{
    if (m_none)
        return false;
    const char16_t *chars = m_text.utf16();
    const qsizetype size = m_text.size();
    if (!m_checked) {
        m_checked = true;
        if (!isValidUtf16(chars, size)) {
            m_none = true;
            return false;
        }
    }
    for (qsizetype at = nextOpening(chars, m_from, size); at < size; at = nextOpening(chars, at + 1, size)) {
        if (pieceAt(at, match)) {
            m_from = match.start + match.length;
            return true;
        }
    }
    m_none = true;
    return false;
}

}  // namespace markup

} // namespace tarvolin
