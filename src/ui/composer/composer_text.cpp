/*
 * Turns time tokens into readable plates, remembers each pair and swaps the plates back for
 * sending. plate() records the pair, insertPlate() puts the shown text into the draft, and wire()
 * later replaces it with the token. The free functions leave their input unchanged and return a
 * new value with the caret behind the inserted piece.
 */
#include "ui/composer/composer_text.h"

#include "l10n/l10n.h"
#include "ui/text/time_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace tarvolin {

namespace {

// "<t:0:R>" captures "0" and the style "R". Without a style, as in "<t:0>", the second capture is
// empty.
const QRegularExpression &timeToken()
{
    static const QRegularExpression pattern(QStringLiteral("<t:(-?\\d{1,13})(?::([tTdDfFR]))?>"));
    return pattern;
}

// The selection as a range inside the text; a missing or broken selection is the end.
std::pair<qsizetype, qsizetype> selectionOf(const EditingValue &value)
{
    const qsizetype size = value.text.size();
    qsizetype start = value.selectionStart;
    qsizetype end = value.selectionEnd;
    if (start < 0 || end < 0 || start > size || end > size)
        return {size, size};
    if (start > end)
        std::swap(start, end);
    return {start, end};
}

} // namespace

std::optional<QString> ComposerText::plate(const L10n &l10n, const QString &token,
                                           const QDateTime &now)
{
    const QRegularExpressionMatch match = timeToken().match(token);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<QDateTime> time = tokenTime(match.capturedView(1));
    if (!time)
        return std::nullopt;
    const QString style = match.captured(2);
    // Only R goes through stamp() with `now`; the other styles and none share one format of day
    // and time.
    const QString text = style == u"R"
                             ? stamp(l10n, *time, u'R', now)
                             : QLocale(l10n.localeName()).toString(time->toLocalTime(), u"ddd, d MMM, HH:mm");
    const QString wireForm = match.captured(0);
    // Each shown text has one entry. A second token that reads the same replaces the first, and
    // wire() then uses the newer one.
    for (auto &[shown, recorded] : m_plates) {
        if (shown == text) {
            recorded = wireForm;
            return text;
        }
    }
    m_plates.append({text, wireForm});
    return text;
}

QString ComposerText::wire(QString text) const
{
    for (const auto &[shown, token] : m_plates)
        text.replace(shown, token);
    return text;
}

QList<QString> ComposerText::plates() const
{
    QList<QString> shown;
    for (const auto &entry : m_plates)
        shown.append(entry.first);
    return shown;
}

EditingValue replaceSelection(const EditingValue &value, const QString &text)
{
    // In "hello" with 1 to 3 selected, inserting "a" gives "halo" with the caret at 2.
    const auto [start, end] = selectionOf(value);
    EditingValue next;
    next.text = value.text.left(start) + text + value.text.mid(end);
    next.selectionStart = next.selectionEnd = start + text.size();
    return next;
}

EditingValue insertPlate(const EditingValue &value, const QString &plate)
{
    const auto [start, end] = selectionOf(value);
    const QString before = value.text.left(start);
    const QString after = value.text.mid(end);
    QString piece = plate;
    // Spaces are added only where missing, so the plate does not run into its neighbours. With
    // "at", the caret at its end and the plate "X", the result is "at X " with the caret at 5.
    if (!before.isEmpty() && !before.back().isSpace())
        piece.prepend(u' ');
    if (!after.startsWith(u' '))
        piece.append(u' ');
    EditingValue next;
    next.text = before + piece + after;
    next.selectionStart = next.selectionEnd = start + piece.size();
    return next;
}

} // namespace tarvolin
