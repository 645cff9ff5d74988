/*
 * Builds a segmented selector from option buttons in a row, inside a frame that paints the border
 * and, in compact form, holds a sideways scroll area. An option keeps the animated state of its
 * pill but paints just its icon and label; the row reads that state through look() and paints the
 * pills beneath, so a change in an option must repaint its parent too. Clicks and arrow keys both
 * end in the option's clicked signal, which the frame turns into picked(index). Nothing here moves
 * the selection in answer: that waits for setSelectedIndexes().
 */
#include "design_system/segments.h"

#include "design_system/icon.h"
#include "design_system/motion.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>

namespace tarvolin {

namespace {

// What an option's pill shows; these parts change with an animation.
struct Look {
    QColor fill = Qt::transparent;
    QColor side = Qt::transparent;
    qreal shadow = 0;   // share of the light theme's selected shadow

    // Lets refresh() tell whether the look an option is heading for has really changed.
    bool operator==(const Look &other) const = default;
};

// Blends toward or away from a transparent colour through the other colour's hue.
QColor blend(QColor from, QColor to, qreal t)
{
    // Qt::transparent is black at alpha 0, so a plain mix would darken the colours halfway. Giving
    // the transparent end the other's hue leaves only the alpha to fade.
    if (from.alpha() == 0)
        from = withAlpha(to, 0);
    if (to.alpha() == 0)
        to = withAlpha(from, 0);
    return mix(from, to, t);
}

Look blend(const Look &from, const Look &to, qreal t)
{
    return {blend(from.fill, to.fill, t), blend(from.side, to.side, t),
            from.shadow + (to.shadow - from.shadow) * t};
}

// A selector that scrolls sideways with the mouse wheel too, its scroll bars hidden.
class SidewaysScroll : public QScrollArea
{
public:
    explicit SidewaysScroll(QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The row keeps the size its own layout gives it, so it can be wider than the viewport and
        // scroll.
        setWidgetResizable(false);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        // The options are the tab stops, not the strip that holds them.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        const QPoint delta = event->angleDelta();
        // The stronger axis wins, and a tie goes to the vertical one, so an ordinary wheel moves
        // the strip as well as a sideways swipe.
        const int along = qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
        QScrollBar *bar = horizontalScrollBar();
        // A delta of 120 moves the strip 60 pixels toward its start; the bar itself holds the
        // value within its range.
        bar->setValue(bar->value() - along / 2);
        // Accepted even when the bar is already at its end, so the wheel does not start to scroll
        // a page around the selector.
        event->accept();
    }
};

}  // namespace

// One option: its content (icon and label) and the state behind its pill, which the row paints
// so that the light theme's shadow may fall outside the option.
class SegmentsFrame::Option : public QAbstractButton
{
public:
    // Asks the frame for isExpanded() while the frame is still being constructed, which works
    // because m_expanded is set before the options are made.
    Option(const Entry &entry, SegmentsFrame *frame, QWidget *parent)
        : QAbstractButton(parent), m_frame(frame), m_icon(entry.icon), m_change(new QVariantAnimation(this))
    {
        setText(entry.label);
        setCheckable(true);
        setEnabled(entry.enabled);
        setFocusPolicy(Qt::StrongFocus);
        // The animation carries just a share from 0 to 1; look() applies it to fill, side and
        // shadow together, so they cannot drift apart.
        m_change->setStartValue(0.0);
        m_change->setEndValue(1.0);
        connect(m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_progress = value.toReal();
            repaintPill();
        });
        // toggled comes only on a real change, so an option whose state is set again to the same
        // value does not animate.
        connect(this, &QAbstractButton::toggled, this, [this] { refresh(true); });
        // Ignored keeps label widths out of the layout's sharing, so equal stretch gives equal
        // widths; a compact option is held at its size hint.
        setSizePolicy(frame->isExpanded() ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Fixed);
        refresh(false);
    }

    // What is on screen at this moment, in mid-change too; refresh() also starts the next change
    // from it.
    Look look() const { return blend(m_from, m_to, m_progress); }
    bool showsFocus() const { return m_keyboardFocus && hasFocus(); }

    QSize sizeHint() const override
    {
        // Measured in the selected weight, so that picking an option never moves the others, and
        // rounded up, so that a short label is never cut to an ellipsis.
        const QFontMetricsF metrics(labelFont(true));
        const int label = int(std::ceil(metrics.horizontalAdvance(text())));
        return {2 * paddingX() + iconWidth() + label, naturalHeight()};
    }

    // Leaves the label out, since paintEvent() can cut that to an ellipsis while icon and padding
    // stay as they are.
    QSize minimumSizeHint() const override { return {2 * paddingX() + iconWidth(), naturalHeight()}; }

protected:
    // The selection belongs to the caller: a click reports the pick and changes nothing here.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        const QColor colour = contentColour();
        const QFont font = labelFont(isChecked());
        const QFontMetrics metrics(font);
        const int room = width() - 2 * paddingX() - iconWidth();
        const QString label = metrics.elidedText(text(), Qt::ElideRight, std::max(0, room));
        const int contentWidth = iconWidth() + metrics.horizontalAdvance(label);
        // Icon, gap and label are centred as one block: 60 pixels of content in a width of 100
        // start at 20.
        int x = (width() - contentWidth) / 2;

        QPainter painter(this);
        if (!m_icon.isEmpty()) {
            const QPixmap icon =
                TarvolinIcon::pixmap(m_icon, tokens::optionIcon, colour, devicePixelRatioF());
            painter.drawPixmap(x, (height() - tokens::optionIcon) / 2, icon);
            x += tokens::optionIcon + tokens::optionGap;
        }
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Left and Right swap in a right-to-left layout because the row is mirrored there, while
        // Up and Down keep to the order of the list. Space falls through to the base class, which
        // clicks on release.
        switch (event->key()) {
        case Qt::Key_Up:
            m_frame->step(this, -1);
            break;
        case Qt::Key_Down:
            m_frame->step(this, 1);
            break;
        case Qt::Key_Left:
            m_frame->step(this, isRightToLeft() ? 1 : -1);
            break;
        case Qt::Key_Right:
            m_frame->step(this, isRightToLeft() ? -1 : 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            click();
            break;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }

    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        // Recorded without asking whether the option is enabled; target() and contentColour() make
        // that check, so hover shows correctly once an option is enabled under the pointer.
        m_hovered = true;
        refresh(true);
    }

    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        m_hovered = false;
        refresh(true);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusInEvent(event);
        // Every reason but the mouse brings the focus ring: Tab, the OtherFocusReason that step()
        // passes, and also the window becoming active again.
        m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
        m_frame->reveal(this);
        repaintPill();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusOutEvent(event);
        m_keyboardFocus = false;
        // The ring is painted by the row, so updating the option alone would leave it standing.
        repaintPill();
    }

    void changeEvent(QEvent *event) override
    {
        QAbstractButton::changeEvent(event);
        switch (event->type()) {
        case QEvent::EnabledChange:
            refresh(true);
            break;
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::FontChange:
            // A new theme shows at once; its text scale may change the option's size.
            refresh(false);
            // Makes the layouts ask sizeHint() again; in compact form the row then resizes and
            // eventFilter() passes its new height on.
            updateGeometry();
            break;
        default:
            break;
        }
    }

private:
    // Depends on neither the label nor the presence of an icon, so the options of a row are
    // equally high.
    static int naturalHeight()
    {
        const QFontMetrics metrics(labelFont(true));
        return 2 * tokens::optionPaddingY + std::max(metrics.height(), tokens::optionIcon);
    }

    // Taken from the theme, not from the widget's own font, so measuring and painting agree
    // whatever font the option inherits.
    static QFont labelFont(bool selected)
    {
        return TarvolinTheme::font({tokens::optionText, 1.0, selected ? 600 : 500});
    }

    int paddingX() const
    {
        return m_frame->isExpanded() ? tokens::optionPaddingXExpanded : tokens::optionPaddingXCompact;
    }

    // Includes the gap after the icon, and is 0 without one so that a bare label is centred alone.
    int iconWidth() const { return m_icon.isEmpty() ? 0 : tokens::optionIcon + tokens::optionGap; }

    QColor contentColour() const
    {
        const TarvolinPalette &p = TarvolinTheme::paletteOf(this);
        if (!isEnabled())
            return p.textDisabled;
        if (isChecked())
            return p.accentText;
        return m_hovered ? p.text : p.textSecondary;
    }

    // The selection is tested before the enabled state, so a disabled selected option keeps its
    // pill while contentColour() gives its label the disabled colour.
    Look target() const
    {
        const TarvolinPalette &p = TarvolinTheme::paletteOf(this);
        const bool light = TarvolinTheme::brightnessOf(this) == Brightness::Light;
        if (isChecked()) {
            // On a light theme the selected pill is a raised surface with its full shadow; on a
            // dark one an accent tint takes the shadow's place.
            return {light ? p.surfaceRaised : mix(p.surfaceRaised, p.accent, tokens::optionSelectedDarkAlpha),
                    withAlpha(p.accent, tokens::optionSideAlpha), light ? 1.0 : 0.0};
        }
        if (m_hovered && isEnabled())
            return {withAlpha(p.hover, tokens::optionHoverAlpha), Qt::transparent, 0};
        return {};
    }

    // Heads for the look that target() now gives. With a duration of 0 it arrives at once;
    // otherwise it blends from what is shown now, so a change reversed halfway does not jump.
    void refresh(bool animated)
    {
        const Look next = target();
        const int duration = animated ? motion::duration(tokens::optionChangeMs) : 0;
        // A change already under way to the same look runs on, since a restart would prolong it.
        // But if this call wants no animation and progress is at 0.4, it must go on below and
        // finish at once.
        if (next == m_to && (duration > 0 || m_progress == 1.0)) {
            // The pill stays as it is, yet the label's colour may differ, as when an unselected
            // option is disabled.
            update();
            return;
        }
        m_change->stop();
        // Must be read before m_to and m_progress are overwritten, because look() is computed from
        // them.
        m_from = look();
        m_to = next;
        if (duration == 0) {
            m_progress = 1.0;
            repaintPill();
            return;
        }
        m_progress = 0.0;
        m_change->setDuration(duration);
        m_change->start();
    }

    // The shadow reaches one pixel past the pill at the sides and two below, outside the option's
    // own rect. The row is therefore updated over a larger area, with an extra pixel at the
    // bottom.
    void repaintPill()
    {
        if (QWidget *row = parentWidget())
            row->update(geometry().adjusted(-tokens::thickLine, -tokens::thickLine,
                                            tokens::thickLine, tokens::thickLine + 1));
        update();
    }

    SegmentsFrame *m_frame;
    QString m_icon;
    QVariantAnimation *m_change;
    // The two ends of the running or last change; at an m_progress of 1 the pill shows m_to in
    // full.
    Look m_from;
    Look m_to;
    qreal m_progress = 1.0;
    bool m_hovered = false;
    // Whether the present focus came by something other than the mouse; cleared when focus leaves.
    bool m_keyboardFocus = false;
};

// The options in one row; it paints their pills beneath them.
class SegmentsFrame::Row : public QWidget
{
public:
    explicit Row(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(tokens::segmentsPadding, tokens::segmentsPadding,
                                   tokens::segmentsPadding, tokens::segmentsPadding);
        layout->setSpacing(tokens::segmentsGap);
    }

    QHBoxLayout *rowLayout() const { return static_cast<QHBoxLayout *>(layout()); }

    // Keeps a pointer to the frame's own list, so options appended later are seen too. It must be
    // set before the row is first painted.
    void setOptions(const QList<Option *> *options) { m_options = options; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &p = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = tokens::optionRadius;
        for (const Option *option : *m_options) {
            const Look look = option->look();
            // The geometry is in the row's coordinates, the same ones this painter uses.
            const QRectF pill = QRectF(option->geometry());
            if (look.shadow > 0) {
                // A soft edge one pixel down, in two passes for the blur.
                const QColor shadow = withAlpha(QColor::fromRgba(tokens::optionShadow), look.shadow / 2);
                painter.setPen(Qt::NoPen);
                painter.setBrush(shadow);
                // Beyond the second shape only the wider one shows, and within it both add up, so
                // the edge falls off in two steps. The fill painted next covers the middle.
                const QRectF dropped = pill.translated(0, 1);
                painter.drawRoundedRect(dropped.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
                painter.drawRoundedRect(dropped, radius, radius);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.fill);
            painter.drawRoundedRect(pill, radius, radius);
            if (look.side.alpha() > 0)
                outline(painter, pill, look.side, tokens::thinLine);
            // Comes last so that the focus ring lies over the selected option's side.
            if (option->showsFocus())
                outline(painter, pill, p.focus, tokens::thickLine);
        }
    }

private:
    // A line of `width` drawn inside the pill's edge.
    static void outline(QPainter &painter, const QRectF &pill, const QColor &colour, int width)
    {
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = width / 2.0;
        const qreal radius = tokens::optionRadius - inset;
        painter.drawRoundedRect(pill.adjusted(inset, inset, -inset, -inset), radius, radius);
    }

    const QList<Option *> *m_options = nullptr;
};

// Makes one option per entry in the given order, so a position in m_options is also the index that
// picked() reports.
SegmentsFrame::SegmentsFrame(const QList<Entry> &entries, bool expanded, QWidget *parent)
    : QWidget(parent), m_expanded(expanded), m_row(new Row(this))
{
    auto *layout = new QHBoxLayout(this);
    // Leaves the border free, as the frame paints it itself and a child would cover it.
    layout->setContentsMargins(tokens::thinLine, tokens::thinLine, tokens::thinLine, tokens::thinLine);
    layout->setSpacing(0);
    m_row->setOptions(&m_options);
    for (int i = 0; i < entries.size(); ++i) {
        auto *option = new Option(entries.at(i), this, m_row);
        connect(option, &QAbstractButton::clicked, this, [this, i] { Q_EMIT picked(i); });
        m_row->rowLayout()->addWidget(option, expanded ? 1 : 0);
        m_options.append(option);
    }
    if (expanded) {
        layout->addWidget(m_row);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        // The row resizes itself to its size hint whenever its layout changes, which is what
        // eventFilter() waits for.
        m_row->layout()->setSizeConstraint(QLayout::SetFixedSize);
        m_scroll = new SidewaysScroll(this);
        m_scroll->setWidget(m_row);
        m_row->setAutoFillBackground(false);   // the scroll area turns it on; the frame shows through
        // eventFilter() uses m_scroll, so the filter goes on after that is set, and before
        // adjustSize() so that this resize is noticed as well.
        m_row->installEventFilter(this);
        m_row->adjustSize();
        layout->addWidget(m_scroll);
        // The frame takes no more than its natural width but may be made narrower, and then the
        // row scrolls.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
}

// Indexes without an option are ignored, and several may be checked at once. setChecked() emits
// toggled but not clicked, so setting the selection does not report a pick.
void SegmentsFrame::setSelectedIndexes(const QSet<int> &indexes)
{
    for (int i = 0; i < m_options.size(); ++i)
        m_options.at(i)->setChecked(indexes.contains(i));
}

QSize SegmentsFrame::sizeHint() const
{
    const int border = 2 * tokens::thinLine;
    if (m_expanded) {
        // Room for every option at its widest share.
        int widest = 0;
        // The row's own hint would not do here, since a layout counts an Ignored width as 0.
        // Options of 60, 80 and 50 ask for 3 * 80 plus two gaps and the padding.
        for (const Option *option : m_options)
            widest = std::max(widest, option->sizeHint().width());
        const int count = int(m_options.size());
        const int gaps = std::max(0, count - 1) * tokens::segmentsGap;
        const int width = count * widest + gaps + 2 * tokens::segmentsPadding;
        return {width + border, m_row->sizeHint().height() + border};
    }
    return m_row->sizeHint() + QSize(border, border);
}

QSize SegmentsFrame::minimumSizeHint() const
{
    const int border = 2 * tokens::thinLine;
    const int height = m_row->sizeHint().height() + border;
    if (m_expanded)
        return {m_row->minimumSizeHint().width() + border, height};
    // Scrolling reaches the options however narrow the frame gets, so only the padding and border
    // are required.
    return {2 * tokens::segmentsPadding + border, height};
}

void SegmentsFrame::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &p = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(p.border, tokens::thinLine));
    painter.setBrush(p.frame);
    // Half the pen's width keeps the whole line inside the widget, where it is not clipped.
    const qreal inset = tokens::thinLine / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                            tokens::controlRadius - inset, tokens::controlRadius - inset);
}

bool SegmentsFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The compact row keeps its natural size; the frame follows its height.
    if (watched == m_row && event->type() == QEvent::Resize) {
        m_scroll->setFixedHeight(m_row->height());
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

// Picks the nearest enabled option in `direction`, without wrapping round. If option 1 of 0 to 3
// is disabled, stepping by 1 from 0 picks 2; stepping by -1 from 0 does nothing.
void SegmentsFrame::step(const Option *from, int direction)
{
    for (qsizetype i = m_options.indexOf(from) + direction; i >= 0 && i < m_options.size(); i += direction) {
        Option *option = m_options.at(i);
        if (option->isEnabled()) {
            // Focus moves before the click runs the caller's code, and focusInEvent() scrolls the
            // option into view.
            option->setFocus(Qt::OtherFocusReason);
            option->click();
            return;
        }
    }
}

void SegmentsFrame::reveal(Option *option)
{
    // Only the compact form has a scroll area; m_scroll stays null when expanded.
    if (m_scroll)
        m_scroll->ensureWidgetVisible(option, tokens::segmentsPadding, 0);
}

} // namespace tarvolin
