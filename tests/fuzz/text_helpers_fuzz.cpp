// The text helpers on arbitrary text: invite links, the birth-date mask and its reading, the
// username and code rules, grapheme counting and path segments. The first byte picks how the
// rest becomes text (UTF-8, or raw UTF-16 with lone surrogates) and a small number.
#include "fuzz_support.h"

#include "api/path_segment.h"
#include "design_system/graphemes.h"
#include "state/store/invite_links.h"
#include "ui/sign_in/date_mask.h"
#include "ui/sign_in/text_rules.h"

#include <QRegularExpression>
#include <QUrl>

using namespace tarvolin;

namespace {

// The ranges are spelled out in ASCII because a Unicode-aware letter test would let characters
// such as é through unescaped.
bool isUnreserved(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
           || c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

// Lower-case digits are refused, so %2F passes and %2f fails the check.
bool isUpperHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// First walks the segment's alphabet, then decodes it. The comparison is on UTF-8 bytes, since a
// lone surrogate has no UTF-8 form of its own and both sides must carry whatever toUtf8 puts in
// its place.
void checkPathSegment(const QString &text)
{
    const QString segment = pathSegment(text);
    for (qsizetype i = 0; i < segment.size(); ++i) {
        if (segment[i] == u'%') {
            // The bound comes first, so a segment ending in % or %2 fails the requirement instead
            // of being indexed past its end.
            fuzz::require(i + 2 < segment.size() && isUpperHex(segment[i + 1])
                              && isUpperHex(segment[i + 2]),
                          "a segment holds a % that is no escape");
            // Together with the loop's own step this passes the whole escape: from a % at 0 the
            // walk resumes at 3.
            i += 2;
        } else {
            fuzz::require(isUnreserved(segment[i]), "a segment holds a reserved character");
        }
    }
    // Nothing is lost in toLatin1, as the loop above has let only ASCII through. For a lone dot
    // this pass turns %252E into %2E, and the next one gives the dot.
    QByteArray decoded = QByteArray::fromPercentEncoding(segment.toLatin1());
    // A lone dot segment is escaped twice, so the server never reads it as one.
    if (text == u"." || text == u"..")
        decoded = QByteArray::fromPercentEncoding(decoded);
    fuzz::require(decoded == text.toUtf8(), "a segment does not decode to its text");
}

void checkInviteLinks(const QString &text)
{
    static const InviteLinks links(QUrl(QStringLiteral("https://site.example")),
                                   QUrl(QStringLiteral("https://direct.example:8443")));
    // Anchored, so a valid run inside a longer malformed code does not count as a match.
    static const QRegularExpression code(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{4,32}")));
    if (const std::optional<QString> found = links.in(text))
        fuzz::require(code.match(*found).hasMatch(), "an invite code found in text is malformed");
    // The result is dropped: arbitrary text need not be a link, the call only has to return.
    InviteLinks::code(text);
    const QString link = links.link(text);
    if (text != u"." && text != u"..")
        fuzz::require(InviteLinks::code(link) == pathSegment(text),
                      "an invite link does not give back its code");
    // Such a code holds only letters and digits, which need no escaping, so the find is compared
    // with the text itself. An empty optional equals no string, so a missed link fails too.
    if (code.match(text).hasMatch())
        fuzz::require(links.in(QStringLiteral("see ") + link + QStringLiteral(" now")) == text,
                      "an invite link in text is not found");
}

void checkDates(const QString &previous, const QString &text)
{
    const TextEdit masked = DateMask::apply(previous, {text, int(text.size())});
    // A dot is accepted only with a digit after it: "31" and "31.1" fit, "31." does not. Empty
    // text fits the first alternative.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([0-9]{0,2}|[0-9]{2}\.[0-9]{1,2}|[0-9]{2}\.[0-9]{2}\.[0-9]{1,4})")));
    fuzz::require(shape.match(masked.text).hasMatch(), "the date mask wrote something else");
    fuzz::require(masked.cursor == masked.text.size(), "the date mask's caret is not at the end");
    // Reads the raw text, not the masked one, so the reader also meets input the mask would never
    // produce.
    if (const std::optional<QDate> date = parseDate(text)) {
        fuzz::require(date->isValid(), "a read date is not valid");
        fuzz::require(parseDate(date->toString(QStringLiteral("dd.MM.yyyy"))) == date,
                      "a read date does not read again");
    }
}

void checkRules(const QString &text, int cursor, int limit)
{
    const TextEdit edit{text, cursor};
    const TextEdit digits = keepDigits(edit, limit);
    // A limit of 0 is possible here and must leave no digits at all.
    fuzz::require(digits.text.size() <= limit, "more digits kept than allowed");
    fuzz::require(digits.cursor >= 0 && digits.cursor <= digits.text.size(), "digits' caret outside");
    for (const QChar c : digits.text)
        fuzz::require(c >= u'0' && c <= u'9', "a kept digit is no ASCII digit");
    const TextEdit name = usernameCharacters(edit);
    fuzz::require(name.cursor >= 0 && name.cursor <= name.text.size(), "username caret outside");
    for (const QChar c : name.text)
        fuzz::require((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_',
                      "a username keeps a character outside its rule");
}

void checkGraphemes(const QString &text, int count)
{
    const int all = graphemeCount(text);
    fuzz::require(all >= 0 && all <= text.size(), "more clusters than characters");
    const QString prefix = firstGraphemes(text, count);
    fuzz::require(text.startsWith(prefix), "a cut text is no prefix");
    // The first two conditions also guard the last two: back() needs a prefix that is not empty,
    // and text[prefix.size()] a prefix shorter than the text. A high surrogate at the cut is
    // accepted when no low one follows, since raw UTF-16 input can hold it alone.
    fuzz::require(prefix.size() == text.size() || prefix.isEmpty() || !prefix.back().isHighSurrogate()
                      || !text[prefix.size()].isLowSurrogate(),
                  "a cut falls inside a surrogate pair");
    // The system's boundaries depend on the script of the text around them, so a cut text may
    // count fewer clusters on its own, never more.
    fuzz::require(graphemeCount(prefix) <= count, "a cut text holds more clusters than asked");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const quint8 mode = data[0];
    const int number = data[1];
    const QByteArray rest = fuzz::bytes(data + 2, size - 2);
    // Halving the size drops an odd last byte: five bytes give two characters.
    const QString text = (mode & 1)
        ? QString(reinterpret_cast<const QChar *>(rest.constData()), rest.size() / 2)
        : QString::fromUtf8(rest);
    // The text before the edit, for the date mask: the same text without its last character.
    const QString previous = text.left(text.size() - 1);

    checkPathSegment(text);
    checkInviteLinks(text);
    checkDates(previous, text);
    // The added 1 lets the cursor stand after the last character and keeps the divisor from being
    // zero on empty text. With three characters, 7 gives cursor 3 and limit 7.
    checkRules(text, number % (int(text.size()) + 1), number % 10);
    checkGraphemes(text, number % 40);
    return 0;
}
