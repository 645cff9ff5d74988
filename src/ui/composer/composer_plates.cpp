/*
 * Finds the recorded plates in a text and uses the ranges to paint them or to swap them for their
 * tokens. plateRanges() does the search with one pattern built from the plates present;
 * plateFormats() and wireOf() both walk its result from left to right. Nothing is remembered
 * between calls, so a plate that was edited simply stops matching.
 */
#include "ui/composer/composer_plates.h"

#include <QRegularExpression>

namespace tarvolin {

namespace {

// One alternation of the plates that occur in the text, in their recorded order.
std::optional<QRegularExpression> patternOf(const QString &text, const QList<Plate> &plates)
{
    QStringList alternatives;
    for (const Plate &plate : plates) {
        // Escaping keeps dots and brackets in a plate literal.
        if (!plate.text.isEmpty() && text.contains(plate.text))
            alternatives.append(QRegularExpression::escape(plate.text));
    }
    // An empty pattern would match the empty string at every position, so none is built.
    if (alternatives.isEmpty())
        return std::nullopt;
    return QRegularExpression(alternatives.join(u'|'));
}

}  // namespace

QList<std::pair<qsizetype, qsizetype>> plateRanges(const QString &text, const QList<Plate> &plates)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    const std::optional<QRegularExpression> pattern = patternOf(text, plates);
    if (!pattern)
        return ranges;
    for (const QRegularExpressionMatch &match : pattern->globalMatch(text))
        ranges.append({match.capturedStart(), match.capturedLength()});
    return ranges;
}

QList<QTextLayout::FormatRange> plateFormats(const QString &text, const QList<Plate> &plates,
                                             const TarvolinPalette &palette)
{
    QList<QTextLayout::FormatRange> formats;
    for (const auto &[start, length] : plateRanges(text, plates)) {
        QTextCharFormat format;
        format.setForeground(palette.accentText);
        format.setFontWeight(600);
        format.setBackground(palette.accentSoft);
        formats.append({int(start), int(length), format});
    }
    return formats;
}

QString wireOf(const QString &text, const QList<Plate> &plates)
{
    QString wire;
    // `at` is the end of what has been copied. For "at 5pm ok" with the plate "5pm", the range is
    // 3 with length 3: "at " is copied, the token added, and " ok" follows from 6.
    qsizetype at = 0;
    for (const auto &[start, length] : plateRanges(text, plates)) {
        wire += QStringView(text).sliced(at, start - at);
        const QStringView plate = QStringView(text).sliced(start, length);
        for (const Plate &candidate : plates) {
            if (candidate.text == plate) {
                wire += candidate.token;
                break;
            }
        }
        at = start + length;
    }
    wire += QStringView(text).sliced(at);
    return wire;
}

} // namespace tarvolin
