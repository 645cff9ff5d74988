/*
 * Paints a grid of look previews and turns clicks and keys into a pending choice. previews is the
 * single source of the geometry: painting, hit testing and the height for a width all use it, so
 * they agree at every width. The index into options ties together a tile's place, its label, its
 * value and m_focused. The selected tile is worked out from shownLook at each paint, while
 * m_focused only tracks the keyboard position.
 */
#include "ui/settings/theme_tiles.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/common/theme_change.h"
#include "ui/settings/drafts.h"
#include "ui/settings/settings_metrics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// Only the two names listed here get the light brightness; any other look is treated as dark.
const TarvolinPalette &paletteFor(const QString &look)
{
    const bool light = look == u"light" || look == u"coralLight";
    return TarvolinTheme::palette(light ? Brightness::Light : Brightness::Dark, look);
}

} // namespace

ThemeTiles::ThemeTiles(Preferences &preferences, QWidget *parent)
    : QWidget(parent), m_preferences(preferences)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(L10n::of().theme());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<ThemeTiles::Option> ThemeTiles::options()
{
    const L10n &l10n = L10n::of();
    // The order fixes each tile's index. The count of six is also written into perRow, the loop in
    // previews and the right-arrow limit in keyPressEvent, so adding or removing a look means
    // changing those too.
    return {
        {QStringLiteral("system"), l10n.system()},
        {QStringLiteral("light"), l10n.light()},
        {QStringLiteral("dark"), l10n.dark()},
        {QStringLiteral("coralLight"), l10n.coral()},
        {QStringLiteral("coral"), l10n.darkCoral()},
        {QStringLiteral("indigo"), l10n.indigo()},
    };
}

int ThemeTiles::perRow(int width)
{
    return width >= tilesWideFrom ? 6 : 3;
}

int ThemeTiles::labelHeight()
{
    const QFontMetrics metrics(TarvolinTheme::font(tileLabel));
    // Two lines are reserved even for a one-line label, which keeps all rows the same height.
    return 2 * metrics.lineSpacing();
}

QList<QRect> ThemeTiles::previews(int width)
{
    const int n = perRow(width);
    // The gaps are taken off before dividing: at width 720 six tiles share 720 - 5 * 8 = 680,
    // about 113.3 each, with previews 85 high; at width 300 three tiles share 284, about 94.7
    // each. A width smaller than its gaps gives 0 instead of a negative size.
    const qreal tile = qMax<qreal>(0, (width - (n - 1) * tileGap) / qreal(n));
    const int previewHeight = qRound(tile * 3 / 4);
    const int rowHeight = previewHeight + tileLabelGap + labelHeight() + tileRowGap;
    QList<QRect> places;
    for (int i = 0; i < 6; ++i) {
        const int column = i % n;
        const int row = i / n;
        // Rounding happens only here, from the exact tile width, so errors don't add up along a
        // row: at width 720 the sixth tile starts at 606.7, rounded to 607, and with its width of
        // 113 ends exactly at 720.
        places.append(QRect(qRound(column * (tile + tileGap)), row * rowHeight, qRound(tile), previewHeight));
    }
    return places;
}

int ThemeTiles::heightForWidth(int width) const
{
    const QRect last = previews(width).last();
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1. The gap below
    // a row is left out, as no row follows the last one.
    return last.bottom() + 1 + tileLabelGap + labelHeight();
}

QSize ThemeTiles::sizeHint() const
{
    return QSize(bodyMaxWidth, heightForWidth(bodyMaxWidth));
}

QString ThemeTiles::shownLook() const
{
    return Drafts::shown(this, QStringLiteral("look"), m_preferences.look());
}

void ThemeTiles::choose(const QString &look)
{
    Preferences &preferences = m_preferences;
    // The job that stores the look captures the preferences and not this widget, so it doesn't
    // depend on the tiles still existing.
    Drafts::changeSetting<QString>(
        this, QStringLiteral("look"), look,
        [&preferences](QString value) { preferences.setLook(value); }, preferences.look());
    update();
}

void ThemeTiles::paintMiniApp(QPainter &p, const QRectF &box, const TarvolinPalette &palette)
{
    p.fillRect(box, palette.surface);
    const QRectF strip(box.left(), box.top(), box.width() * miniStrip, box.height());
    // The strip takes the colour that text takes on danger fills: the background.
    p.fillRect(strip, palette.background);
    p.fillRect(QRectF(strip.right() - 1, strip.top(), 1, strip.height()), palette.border);
    const QRectF area = QRectF(strip.right(), box.top(), box.right() - strip.right(), box.height())
                            .adjusted(miniPadding, miniPadding, -miniPadding, -miniPadding);
    p.setPen(Qt::NoPen);
    // The contents are stacked upwards from the bottom edge: the button starts 10 above it, and
    // each bar starts miniBarGap + miniBar = 10 higher, at 20 and 30.
    qreal y = area.bottom() - miniButton;
    p.setBrush(palette.accent);
    p.drawRoundedRect(QRectF(area.left(), y, area.width() * 0.46, miniButton), miniBarRadius, miniBarRadius);
    QColor bar = palette.textMuted;
    bar.setAlphaF(miniTextAlpha);
    p.setBrush(bar);
    y -= miniBarGap + miniBar;
    p.drawRoundedRect(QRectF(area.left(), y, area.width() * 0.5, miniBar), miniBarRadius, miniBarRadius);
    y -= miniBarGap + miniBar;
    p.drawRoundedRect(QRectF(area.left(), y, area.width() * 0.7, miniBar), miniBarRadius, miniBarRadius);
}

void ThemeTiles::paintEvent(QPaintEvent *)
{
    // This palette colours the borders, the focus ring and the labels; each miniature is painted
    // in the palette of its own look.
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const QList<Option> all = options();
    const QList<QRect> places = previews(width());
    const QString shown = shownLook();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < all.size(); ++i) {
        const QRectF box = places.at(i);
        QPainterPath shape;
        shape.addRoundedRect(box, tileRadius, tileRadius);
        // The clip is for the miniature only. The focus ring and the label lie outside the box and
        // would be cut away without the restore.
        p.save();
        p.setClipPath(shape);
        if (all.at(i).value == u"system") {
            paintMiniApp(p, box, TarvolinTheme::palette(Brightness::Light, u""));
            // The dark half below the diagonal from the top-right to the bottom-left corner.
            QPainterPath lower;
            lower.moveTo(box.topRight());
            lower.lineTo(box.bottomRight());
            lower.lineTo(box.bottomLeft());
            lower.closeSubpath();
            // Setting a clip path replaces the earlier one, so the rounded shape is intersected in
            // again; otherwise the dark half would have square corners.
            p.setClipPath(shape.intersected(lower));
            paintMiniApp(p, box, TarvolinTheme::palette(Brightness::Dark, u""));
        } else {
            paintMiniApp(p, box, paletteFor(all.at(i).value));
        }
        p.restore();
        const bool selected = all.at(i).value == shown;
        const int line = selected ? tokens::thickLine : tokens::thinLine;
        p.setPen(QPen(selected ? palette.accent : palette.border, line));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving in by half the line keeps the whole stroke
        // within the box, whether thin or thick.
        const qreal inset = line / 2.0;
        p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), tileRadius, tileRadius);
        if (hasFocus() && i == m_focused) {
            p.setPen(QPen(palette.focus, tokens::thickLine));
            p.drawRoundedRect(box.adjusted(-2, -2, 2, 2), tileRadius + 2, tileRadius + 2);
        }
        p.setPen(palette.text);
        p.setFont(TarvolinTheme::font(tileLabel));
        const QRectF label(box.left(), box.bottom() + tileLabelGap, box.width(), labelHeight());
        // Two lines at most; a word wider than the tile is cut with an ellipsis.
        QStringList words = all.at(i).label.split(u' ');
        // Each word is elided by itself, since eliding the whole label would cut it to one line
        // before wrapping could use the second.
        for (QString &word : words)
            word = p.fontMetrics().elidedText(word, Qt::ElideRight, int(box.width()));
        const QString text = words.join(u' ');
        p.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
}

void ThemeTiles::mouseReleaseEvent(QMouseEvent *event)
{
    const QList<QRect> places = previews(width());
    const int labels = tileLabelGap + labelHeight();
    for (int i = 0; i < places.size(); ++i) {
        // The label below a preview counts as part of its tile; a release in the gaps between
        // tiles chooses nothing.
        if (places.at(i).adjusted(0, 0, 0, labels).contains(event->position().toPoint())) {
            m_focused = i;
            choose(options().at(i).value);
            return;
        }
    }
}

void ThemeTiles::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // The arrows move only the focus ring, stopping at the first and last tile; the look
        // changes on Space, Return or Enter.
        m_focused = qMax(0, m_focused - 1);
        update();
        return;
    case Qt::Key_Right:
        m_focused = qMin(5, m_focused + 1);
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(options().at(m_focused).value);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ThemeTiles::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        update();
}

} // namespace tarvolin
