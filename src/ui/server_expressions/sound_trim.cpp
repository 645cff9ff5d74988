/*
 * Shows a clip's loudness as bars with the chosen part over them, and lets the user drag the part
 * or its ends, step the ends by key and listen to the result. The child widgets hold a reference
 * to SoundTrim and read the part, duration and play position from it. A drag or arrow key is
 * limited by the rule functions and goes through SoundTrim::move(), which just emits moved(); the
 * picture changes once the owner answers with setPart(). Listening is the state in which
 * m_position holds a value, and a ticker moves it by the clock. Everything that depends on the
 * width is worked out again in arrange().
 */
#include "ui/server_expressions/sound_trim.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/palette.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/width_bands.h"
#include "ui/server_expressions/server_expressions_metrics.h"
#include "ui/server_expressions/sound_trim_rules.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolin {

using namespace server_expressions_metrics;

// The bars, the part over them and the play line; the handles sit on it.
class TrimWave : public QWidget
{
public:
    explicit TrimWave(SoundTrim &trim) : QWidget(&trim), m_trim(trim)
    {
        setAccessibleName(L10n::of().soundPart());
        // Without tracking, no move events would arrive while no button is held, and the hover
        // cursor could not change.
        setMouseTracking(true);
    }

    // The area inside the handles' insets, 2 under the top and over the bottom.
    QRectF area() const
    {
        const int inset = m_trim.handleWidth();
        return QRectF(inset, handleReach, width() - 2 * inset, height() - 2 * handleReach);
    }
    qreal xOf(qint64 ms) const
    {
        // Maps a time to a position in the wave: with an area that begins at 10 and is 400 wide,
        // 2000 of 8000 ms lies at 110. A clip without length puts every time at the left edge
        // instead of dividing by zero.
        return m_trim.duration() > 0 ? area().left() + double(ms) / double(m_trim.duration()) * area().width()
                                     : area().left();
    }
    qint64 msOf(qreal pixels) const
    {
        // Converts a distance and not a position, since the area's left edge is not taken off:
        // callers pass the difference of two x values. In a 400 wide area over 8000 ms, 50 pixels
        // are 1000 ms.
        return area().width() > 0 ? std::llround(pixels * double(m_trim.duration()) / area().width()) : 0;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = area();
        p.setPen(palette.border);
        p.setBrush(Qt::NoBrush);
        // The half pixel puts the thin outline on pixel centres, so that it stays sharp with
        // antialiasing.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), waveRadius, waveRadius);
        const SoundPart part = m_trim.part();
        // At least 1, so that an empty clip does not divide by zero. The ends become fractions of
        // the clip, the same scale as the middle that waveBars() gives each bar.
        const double duration = double(std::max<qint64>(m_trim.duration(), 1));
        const double from = double(part.start) / duration;
        const double to = double(part.end) / duration;
        const QRectF canvas = box.adjusted(waveMarginX, waveMarginY, -waveMarginX, -waveMarginY);
        p.setPen(Qt::NoPen);
        for (const WaveBar &bar : barsFor(canvas.size())) {
            p.setBrush(bar.inside(from, to) ? palette.accent : withAlpha(palette.textMuted, outsideBarOpacity));
            // Bars are laid out from the origin of the canvas and have to be shifted to where it
            // lies in the widget.
            p.drawRoundedRect(bar.rect.translated(canvas.topLeft()), barRadius, barRadius);
        }
        const qreal x0 = xOf(part.start);
        const qreal x1 = xOf(part.end);
        // At least 1 wide, so that even a part too short for a pixel stays visible.
        const QRectF chosen(x0, box.top(), std::max<qreal>(1, x1 - x0), box.height());
        p.fillRect(chosen, withAlpha(palette.accent, partFillOpacity));
        p.fillRect(QRectF(chosen.left(), chosen.top(), chosen.width(), partEdge), palette.accent);
        p.fillRect(QRectF(chosen.left(), chosen.bottom() - partEdge, chosen.width(), partEdge), palette.accent);
        if (const std::optional<qint64> at = m_trim.playPosition())
            p.fillRect(QRectF(xOf(*at) - 1, box.top(), playLine, box.height()), palette.text);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // The press point and the part at that moment are the base of the whole drag. Each move is
        // measured from them, so rounding does not add up, and a pointer that ran past a limit has
        // to come back before the part follows again.
        m_pressX = event->position().x();
        m_pressed = m_trim.part();
        // A press beside the part starts no drag.
        m_dragging = onPart(m_pressX);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton)) {
            setCursor(onPart(event->position().x()) ? Qt::OpenHandCursor : Qt::ArrowCursor);
            return;
        }
        if (m_dragging)
            m_trim.move(moveWhole(m_pressed, m_trim.duration(), msOf(event->position().x() - m_pressX)));
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }

private:
    bool onPart(qreal x) const { return x >= xOf(m_trim.part().start) && x <= xOf(m_trim.part().end); }

    // The clip's bars are the same while the canvas keeps its size and band: a moved part only
    // changes which are inside it.
    const QList<WaveBar> &barsFor(QSizeF canvas)
    {
        const bool narrow = m_trim.narrow();
        // The bars are worked out again when the canvas or the band changes; the band counts by
        // itself because it decides which peaks are drawn. The peaks need no check, as SoundTrim
        // holds them const.
        if (!m_bars || canvas != m_barsCanvas || narrow != m_barsNarrow) {
            m_bars = waveBars(drawnPeaks(m_trim.peaks(), narrow), canvas);
            m_barsCanvas = canvas;
            m_barsNarrow = narrow;
        }
        return *m_bars;
    }

    SoundTrim &m_trim;
    std::optional<QList<WaveBar>> m_bars;
    QSizeF m_barsCanvas;
    bool m_barsNarrow = false;
    qreal m_pressX = 0;
    SoundPart m_pressed;
    bool m_dragging = false;
};

// The times under the bars, spread with equal gaps from edge to edge.
class TimeLabels : public QWidget
{
public:
    explicit TimeLabels(SoundTrim &trim) : QWidget(&trim), m_trim(trim)
    {
        setFixedHeight(QFontMetrics(TarvolinTheme::font(timeLabel)).height());
    }

    void setTexts(QStringList texts)
    {
        m_texts = std::move(texts);
        update();
    }

    // How many labels the width holds, each as wide as the longest one with a gap after it.
    qsizetype room() const
    {
        const QFontMetricsF metrics(TarvolinTheme::font(timeLabel));
        const qreal each = metrics.horizontalAdvance(QStringLiteral("0:00.0")) + metrics.averageCharWidth();
        // Rounded down to whole labels: 400 of free width at 42 each gives 9.
        return qsizetype((width() - 2 * m_trim.handleWidth()) / each);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFont font = TarvolinTheme::font(timeLabel);
        p.setFont(font);
        p.setPen(TarvolinTheme::paletteOf(this).textMuted);
        const QFontMetricsF metrics(font);
        const int inset = m_trim.handleWidth();
        qreal total = 0;
        for (const QString &text : m_texts)
            total += metrics.horizontalAdvance(text);
        // At least one gap, so that a single label does not divide by zero; it is then drawn at
        // the left inset.
        const qsizetype gaps = std::max<qsizetype>(1, m_texts.size() - 1);
        // What the texts leave free is shared by the gaps: three labels that take 90 of 390 stand
        // 150 apart.
        const qreal gap = (width() - 2 * inset - total) / qreal(gaps);
        qreal x = inset;
        for (const QString &text : m_texts) {
            // The y of drawText is the baseline, so the ascent puts the top of the text at the
            // widget's top.
            p.drawText(QPointF(x, metrics.ascent()), text);
            x += metrics.horizontalAdvance(text) + gap;
        }
    }

private:
    SoundTrim &m_trim;
    QStringList m_texts;
};

SoundTrim::SoundTrim(QList<std::int64_t> peaks, qint64 duration, SoundPart part, QByteArray bytes, double volume,
                     ClipPlayer &clips, QWidget *parent)
    : QWidget(parent), m_peaks(std::move(peaks)), m_duration(duration), m_part(part), m_bytes(std::move(bytes)),
      m_volume(volume), m_clips(clips)
{
    m_narrow = narrow();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(trimGap);
    m_wave = new TrimWave(*this);
    column->addWidget(m_wave);
    // Both handles are children of the wave: their geometry is in its coordinates, and
    // TrimHandle::mouseMoveEvent() casts its parent to TrimWave.
    m_start = new TrimHandle(*this, true, m_wave);
    m_end = new TrimHandle(*this, false, m_wave);
    m_labels = new TimeLabels(*this);
    column->addWidget(m_labels);
    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    m_prefix = new ThemedLabel(QString(), partLine, &TarvolinPalette::textSecondary, this);
    m_times = new ThemedLabel(QString(), partLine.withWeight(tokens::semiBold), &TarvolinPalette::text, this);
    m_suffix = new ThemedLabel(QString(), partLine, &TarvolinPalette::textSecondary, this);
    for (ThemedLabel *label : {m_prefix, m_times, m_suffix})
        line->addWidget(label);
    line->addStretch();
    line->addSpacing(trimGap);
    m_listen = new QPushButton(this);
    setLook(m_listen, looks::outlined);
    m_listen->setMinimumHeight(listenMinHeight);
    connect(m_listen, &QPushButton::clicked, this, &SoundTrim::toggleListening);
    line->addWidget(m_listen);
    column->addLayout(line);
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &SoundTrim::tick);
    // Comes last because it uses the wave, both handles, the labels and the button.
    arrange();
}

SoundTrim::~SoundTrim()
{
    // Calls the stop function directly: halt() would also renew texts and repaint widgets that are
    // about to go away.
    if (m_stop)
        m_stop();
}

int SoundTrim::handleWidth() const
{
    // Goes by the band stored at the last arrange(), whereas narrow() asks the window anew, so
    // that all widgets use one width between two arrangements.
    return m_narrow ? handleNarrow : handleWide;
}

bool SoundTrim::narrow() const
{
    return width_bands::isNarrow(window()->width());
}

void SoundTrim::setPart(SoundPart part)
{
    // A drag sets the part at every step: only the handles move and the texts change.
    m_part = part;
    // No signal is emitted from here, so an owner can call this from its handler of moved()
    // without a loop. The part is taken as given; its limits were applied by the rule functions.
    placeHandles();
    refreshTexts();
    m_wave->update();
}

void SoundTrim::move(SoundPart part)
{
    // Every move stops listening, also one against a limit that changes nothing.
    if (listening())
        halt();
    // m_part stays as it was: it changes when the owner passes a part to setPart().
    Q_EMIT moved(part);
}

QString SoundTrim::partText() const
{
    return m_prefix->text() + m_times->text() + m_suffix->text();
}

void SoundTrim::toggleListening()
{
    if (listening()) {
        halt();
        return;
    }
    m_since.start();
    m_ticker.start();
    // Having a position is what makes listening() true, so it is set before refreshTexts() chooses
    // the button's icon.
    m_position = m_part.start;
    m_stop = m_clips.playPart(m_part.start, m_part.end, m_volume, m_bytes);
    refreshTexts();
    m_wave->update();
}

void SoundTrim::tick()
{
    if (!listening())
        return;
    // The line follows the clock, not the player.
    const qint64 at = m_part.start + m_since.elapsed();
    // With a part from 1000 to 3500, the tick that finds 2500 ms or more elapsed ends the
    // listening.
    if (at >= m_part.end) {
        halt();
        return;
    }
    m_position = at;
    m_wave->update();
}

void SoundTrim::halt()
{
    // The member is emptied before the call, so the same stop function cannot run again.
    if (ClipPlayer::Stop stop = std::exchange(m_stop, {}))
        stop();
    m_ticker.stop();
    // Has to come before refreshTexts(), which picks the play or stop icon by listening().
    m_position.reset();
    refreshTexts();
    m_wave->update();
}

void SoundTrim::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void SoundTrim::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        arrange();
}

void SoundTrim::arrange()
{
    // Set first, because the handle width and the labels' room below depend on it. The wave's
    // height follows, as the handles take theirs from it.
    m_narrow = narrow();
    m_wave->setFixedHeight((m_narrow ? waveNarrow : waveWide) + 2 * handleReach);
    placeHandles();
    m_labelTexts = timeLabels(L10n::of(), m_duration, m_narrow, m_labels->room());
    m_labels->setTexts(m_labelTexts);
    refreshTexts();
    m_wave->update();
}

void SoundTrim::placeHandles()
{
    const int inset = handleWidth();
    // The start handle ends where the part starts, and the end handle begins where the part ends,
    // so neither covers it. With the start at 110 and a width of 10, the handle spans 100 to 110.
    // The insets of the area leave room for this at both edges of the clip.
    m_start->setGeometry(int(std::lround(m_wave->xOf(m_part.start))) - inset, 0, inset, m_wave->height());
    m_end->setGeometry(int(std::lround(m_wave->xOf(m_part.end))), 0, inset, m_wave->height());
}

void SoundTrim::refreshTexts()
{
    const L10n &l10n = L10n::of();
    const qint64 length = m_part.end - m_part.start;
    const bool longest = length >= sound_part::longest;
    // The prefix is emptied as well as hidden, since partText() joins the three texts whether or
    // not they are visible.
    m_prefix->setText(m_narrow ? QString() : l10n.playsPrefix());
    m_prefix->setVisible(!m_narrow);
    m_times->setText(l10n.partTimes(soundClock(l10n, m_part.start, true), soundClock(l10n, m_part.end, true)));
    // At the greatest length the times take the warning colour and the suffix names the limit
    // instead of the length.
    m_times->setColourSlot(longest ? &TarvolinPalette::warning : &TarvolinPalette::text);
    const QString secs = partSeconds(l10n, length);
    m_suffix->setText(longest ? l10n.fiveSecondsNoMore()
                              : (m_narrow ? l10n.partSecondsNarrow(secs) : l10n.partSecondsWide(secs)));
    m_listen->setText(m_narrow ? l10n.listenShort() : l10n.listenToThePart());
    TarvolinIcon::setLeadingIcon(m_listen, TarvolinIcon::icon(listening() ? QStringLiteral("stop") : QStringLiteral("play"),
                                                              TarvolinTheme::paletteOf(this).text));
    m_start->setAccessibleName(l10n.partStartAt(partSeconds(l10n, m_part.start)));
    m_end->setAccessibleName(l10n.partEndAt(partSeconds(l10n, m_part.end)));
}

TrimHandle::TrimHandle(SoundTrim &trim, bool isStart, QWidget *parent)
    : QWidget(parent), m_trim(trim), m_isStart(isStart)
{
    // Takes focus by click and by Tab; without it the arrow and Space keys would not arrive.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeHorCursor);
}

void TrimHandle::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Rounded on the outer side only.
    const QRectF box = rect();
    QPainterPath shape;
    shape.addRoundedRect(box, handleRadius, handleRadius);
    // The inner half is overlaid with a plain rectangle, which squares the corners facing the
    // part: for a start handle 10 wide that is 5 to 10.
    const QRectF inner = m_isStart ? box.adjusted(box.width() / 2, 0, 0, 0) : box.adjusted(0, 0, -box.width() / 2, 0);
    QPainterPath square;
    square.addRect(inner);
    p.fillPath(shape.united(square), palette.accent);
    p.fillRect(QRectF((width() - gripWidth) / 2.0, (height() - gripHeight) / 2.0, gripWidth, gripHeight),
               withAlpha(palette.onAccent, gripOpacity));
    if (hasFocus()) {
        p.setPen(QPen(palette.focus, tokens::thickLine));
        p.drawPath(shape.united(square));
    }
}

void TrimHandle::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        m_trim.toggleListening();
        return;
    }
    const std::optional<qint64> step = arrowStep(event->key(), event->modifiers());
    if (!step) {
        QWidget::keyPressEvent(event);   // left for others
        return;
    }
    // Keys step from the current part, unlike a drag, which is measured from the part at the
    // press.
    const SoundPart part = m_trim.part();
    m_trim.move(m_isStart ? moveStart(part, part.start + *step) : moveEnd(part, m_trim.duration(), part.end + *step));
}

void TrimHandle::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // The scene position is used because the handle itself moves during the drag: a position local
    // to it would shift along with it and distort the distance.
    m_pressX = event->scenePosition().x();
    m_pressed = m_trim.part();
}

void TrimHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    auto *wave = static_cast<TrimWave *>(parentWidget());
    const qint64 by = wave->msOf(event->scenePosition().x() - m_pressX);
    // In a 400 wide area over 8000 ms, a pointer 50 to the right of the press puts the end 1000 ms
    // after where it was at the press, within the limits.
    m_trim.move(m_isStart ? moveStart(m_pressed, m_pressed.start + by)
                          : moveEnd(m_pressed, m_trim.duration(), m_pressed.end + by));
}

} // namespace tarvolin
