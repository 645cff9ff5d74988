/*
 * Formats a date while it is typed and reads it once complete. DateMask::apply rebuilds the text
 * from its digits alone, so dots in the input are dropped and placed again.
 */
#include "ui/sign_in/date_mask.h"

#include <QRegularExpression>

namespace tarvolin {

namespace {

constexpr int kMaxDigits = 8;

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

} // namespace

TextEdit DateMask::apply(const QString &previous, const TextEdit &edit)
{
    QString digits = digitsOf(edit.text).left(kMaxDigits);
    if (previous.endsWith(u'.') && digits == digitsOf(previous))
        digits.chop(1);
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot is written only before a third or fifth digit: "12" stays as it is, "123" becomes
        // "12.3" and "31022000" becomes "31.02.2000".
        if (i == 2 || i == 4)
            text += u'.';
        text += digits[i];
    }
    return {text, int(text.size())};
}

std::optional<QDate> parseDate(const QString &text)
{
    // The year needs four digits, so "1.2.2000" matches and "01.02.20" does not.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int year = match.captured(3).toInt();
    const QDate date(year, month, day);
    if (!date.isValid() || date.day() != day || date.month() != month)
        return std::nullopt;
    return date;
}

} // namespace tarvolin
