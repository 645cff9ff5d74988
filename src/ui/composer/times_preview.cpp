/*
 * Finds the time tokens in a draft and paints their readable forms below it. setText builds the
 * joined times with timesOf, keeps them in m_times and shows or hides the widget; paintEvent puts
 * the translated lead-in before them and breaks the result into lines. sizeHint and paintEvent
 * both measure with lineFont, so the reserved height fits the lines drawn.
 */
#include "ui/composer/times_preview.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/text/time_text.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

namespace tarvolin {

namespace {

constexpr int kIcon = 16;
constexpr int kGap = 8;
constexpr int kPadding = 6;
constexpr int kMaxLines = 2;

QFont lineFont()
{
    return TarvolinTheme::font({13, 1.3846, 400});
}

}  // namespace

TimesPreview::TimesPreview(QWidget *parent) : QWidget(parent)
{
    hide();
}

QString TimesPreview::timesOf(const QString &text, const L10n &l10n, const QDateTime &now)
{
    // Takes an optional minus, 1 to 13 digits and an optional style letter: "<t:1700000000:R>"
    // captures "1700000000" and "R". An unknown style, as in "<t:12:x>", makes the whole token
    // fail to match.
    static const QRegularExpression token(QStringLiteral("<t:(-?\\d{1,13})(?::([tTdDfFR]))?>"));
    QStringList times;
    for (const QRegularExpressionMatch &match : token.globalMatch(text)) {
        const std::optional<QDateTime> time = tokenTime(match.capturedView(1));
        if (!time)
            continue;
        // Without a style the second capture is empty, and reading its first character would be
        // out of range.
        const QChar style = match.capturedLength(2) > 0 ? match.capturedView(2).at(0) : QChar(u'f');
        times.append(stamp(l10n, *time, style, now));
    }
    return times.join(QStringLiteral(" · "));
}

void TimesPreview::setText(const QString &text)
{
    // The resulting times are compared, not the draft, so typing ordinary words causes no relayout
    // or repaint.
    const QString times = timesOf(text, L10n::of());
    if (times == m_times)
        return;
    m_times = times;
    setVisible(!times.isEmpty());
    updateGeometry();
    update();
}

QSize TimesPreview::sizeHint() const
{
    const QFontMetrics metrics(lineFont());
    // Room for both lines is reserved even when one is enough, so the height doesn't jump as times
    // are added; the extra 1 is the rule along the top edge.
    return {200, kPadding * 2 + 1 + metrics.lineSpacing() * kMaxLines};
}

void TimesPreview::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), palette.border);
    const qreal ratio = devicePixelRatioF();
    p.drawPixmap(QRect(0, kPadding + 1, kIcon, kIcon),
                 TarvolinIcon::pixmap(QStringLiteral("calendar"), kIcon, palette.accent, ratio));
    const QString text = L10n::of().timeInTheMessage() + m_times;
    const QFont font = lineFont();
    const QFontMetrics metrics(font);
    const int left = kIcon + kGap;
    const int width = this->width() - left;
    // At most two lines, the second cut with an ellipsis.
    QTextLayout layout(text, font);
    // The layout serves only to find the line breaks; the pieces are drawn with drawText below.
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what the layout would fit,
        // so that elidedText can tell whether anything has to be cut.
        if (lines.size() + 1 == kMaxLines) {
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    p.setFont(font);
    p.setPen(palette.text);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(left, kPadding + 1 + i * metrics.lineSpacing(), width, metrics.lineSpacing()),
                   Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}

} // namespace tarvolin
