/*
 * Paints one sound as a button in either of two arrangements: emoji above the name in the sheet,
 * emoji beside the name otherwise. The tile does not know the call; its owner pushes the progress
 * in, and whether a progress is present decides the colours, the stop icon and the accessible
 * name. The size hints and the painting use the same paddings and line counts, so they have to be
 * changed together.
 */
#include "ui/voice_panels/sound_tile.h"

#include "ui/voice_panels/voice_panels_metrics.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

namespace tarvolin {

namespace {

using namespace voice_panels_metrics;

bool isSheet(SoundboardForm form) { return form == SoundboardForm::Sheet; }

// The name in up to `lines` lines, the last cut with an ellipsis.
QStringList nameLines(const QString &name, const QFont &font, int width, int lines)
{
    const QFontMetrics metrics(font);
    QStringList out;
    QString rest = name;
    while (!rest.isEmpty() && out.size() < lines - 1) {
        QTextLayout layout(rest, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        layout.endLayout();
        // The whole rest fits on this line, so it is left for the final step, which adds it
        // unchanged.
        if (line.textLength() >= rest.size())
            break;
        out << rest.left(line.textLength()).trimmed();
        rest = rest.mid(line.textLength());
    }
    if (!rest.isEmpty())
        out << metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
    return out;
}

} // namespace

SoundTile::SoundTile(ServerSound sound, SoundboardForm form, bool playable, QWidget *parent)
    : QAbstractButton(parent), m_sound(std::move(sound)), m_form(form)
{
    setEnabled(playable);
    setCursor(playable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(playable ? Qt::StrongFocus : Qt::NoFocus);
    // The width comes from the grid alone, so a long name cannot widen its column.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    describe();
}

void SoundTile::setProgress(std::optional<double> progress)
{
    // The owner calls this on every frame for every tile; tiles that are not playing end here
    // without a repaint.
    if (progress == m_progress)
        return;
    // Only a start or an end changes the accessible name, so it is not set again for each step of
    // the bar.
    const bool playingChanged = progress.has_value() != m_progress.has_value();
    m_progress = progress;
    if (playingChanged)
        describe();
    update();
}

QString SoundTile::emojiText(const QString &emoji)
{
    // The pattern must match the whole text: "<a:wave:42>" and "<:wave:42>" both become ":wave:",
    // while an emoji character or a name with capitals comes back unchanged. Being static, it is
    // built once for all tiles.
    static const QRegularExpression wire(QStringLiteral(R"(\A<a?:([a-z0-9_]{2,32}):\d{1,20}>\z)"));
    const QRegularExpressionMatch match = wire.match(emoji);
    return match.hasMatch() ? u':' + match.captured(1) + u':' : emoji;
}

QSize SoundTile::sizeHint() const
{
    return minimumSizeHint();
}

QSize SoundTile::minimumSizeHint() const
{
    // Must agree with the number of lines paintEvent asks of nameLines, or the second line would
    // not fit.
    const int lines = m_form == SoundboardForm::Popup ? 2 : 1;
    const QFontMetrics metrics(TarvolinTheme::font(tokens::bodySmall));
    // The 4 extra pixels are those paintEvent adds to the emoji's row.
    if (isSheet(m_form))
        return {0, std::max(sheetTileMinHeight, 2 * tilePadding + sheetTileEmoji + 4 + metrics.height())};
    return {0, std::max(tileMinHeight, 2 * tilePadding + lines * metrics.height())};
}

void SoundTile::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        describe();
    QAbstractButton::changeEvent(event);
}

void SoundTile::describe()
{
    setAccessibleName(m_progress ? L10n::of().soundPlayingStop(m_sound.name) : m_sound.name);
}

void SoundTile::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(unplayableOpacity);
    const bool playing = m_progress.has_value();
    // Half a pixel inwards puts the 1 pixel outline on pixel centres, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, tileRadius, tileRadius);
    QColor fill = playing ? palette.accentSoft : palette.control;
    if (!playing && isEnabled() && (underMouse() || isDown()))
        fill = palette.hover;
    painter.fillPath(shape, fill);
    painter.setPen(QPen(hasFocus() ? palette.focus : (playing ? palette.accent : palette.border), 1));
    painter.drawPath(shape);

    const QColor ink = playing ? palette.onAccentSoft : palette.text;
    const QString emoji = emojiText(m_sound.emoji);
    // A changed text means the emoji was in wire form: it is then drawn as a muted label instead
    // of at emoji size.
    const bool wireEmoji = emoji != m_sound.emoji;
    const int emojiSize = isSheet(m_form) ? sheetTileEmoji : tileEmoji;
    QFont emojiFont = TarvolinTheme::font(wireEmoji ? tokens::labelMedium : tokens::bodyMedium);
    if (!wireEmoji)
        emojiFont.setPixelSize(emojiSize);
    const QFont nameFont = TarvolinTheme::font(tokens::bodySmall.withWeight(tokens::medium));
    const QRect inner = rect().adjusted(tilePadding, tilePadding, -tilePadding, -tilePadding);

    if (isSheet(m_form)) {
        const QRect emojiRect(inner.left(), inner.top(), inner.width(), emojiSize + 4);
        painter.setFont(emojiFont);
        painter.setPen(wireEmoji ? palette.textMuted : ink);
        painter.drawText(emojiRect, Qt::AlignCenter, QFontMetrics(emojiFont).elidedText(emoji, Qt::ElideRight, inner.width()));
        painter.setFont(nameFont);
        painter.setPen(ink);
        const QRect nameRect(inner.left(), emojiRect.bottom() + 1, inner.width(), inner.bottom() - emojiRect.bottom());
        painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter,
                         QFontMetrics(nameFont).elidedText(m_sound.name, Qt::ElideRight, inner.width()));
    } else {
        // A wire name may take at most a third of the inner width, so that the sound's own name
        // keeps its room.
        const int emojiWidth = wireEmoji ? std::min(inner.width() / 3, QFontMetrics(emojiFont).horizontalAdvance(emoji))
                                         : emojiSize + 4;
        const QRect emojiRect(inner.left(), inner.top(), emojiWidth, inner.height());
        painter.setFont(emojiFont);
        painter.setPen(wireEmoji ? palette.textMuted : ink);
        painter.drawText(emojiRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(emojiFont).elidedText(emoji, Qt::ElideRight, emojiWidth));
        int right = inner.right();
        if (playing) {
            // QRect::right() is the last column inside, hence the + 1: with right at 99 and an
            // icon of 16, the icon covers 84 to 99 and the name must end before 80.
            const QRect stop(right - tileStopIcon + 1, inner.center().y() - tileStopIcon / 2, tileStopIcon, tileStopIcon);
            painter.drawPixmap(stop, TarvolinIcon::pixmap(QStringLiteral("stop"), tileStopIcon, palette.accentText,
                                                          devicePixelRatioF()));
            right = stop.left() - 4;
        }
        const QRect nameRect(emojiRect.right() + 4, inner.top(), right - emojiRect.right() - 4, inner.height());
        const QStringList lines = nameLines(m_sound.name, nameFont, nameRect.width(),
                                            m_form == SoundboardForm::Popup ? 2 : 1);
        painter.setFont(nameFont);
        painter.setPen(ink);
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, lines.join(u'\n'));
    }

    if (playing && *m_progress > 0) {
        // The clip keeps the bar inside the rounded corners. At a progress of 0.25 a tile 200 wide
        // gets a bar of 50, which shrinks towards the left.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(0, height() - progressBar, width() * *m_progress, progressBar), palette.accent);
    }
}

} // namespace tarvolin
