/*
 * Covers the owner's window with a scrim and shows the action list in a panel at its bottom edge.
 * place() alone computes the panel's geometry, from the window's size, the list's wanted height,
 * the handle's drag and the remaining lift of the opening animation. Whatever changes one of these
 * while the sheet is open, be it a resize, a drag or an animation frame, updates its value and
 * calls place() again. A press on the scrim or a long enough drag finishes the sheet with an empty
 * choice.
 */
#include "ui/menus/action_sheet.h"

#include "design_system/motion.h"
#include "design_system/theme.h"
#include "state/store/place.h"
#include "ui/menus/menus_metrics.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolin {

using namespace menus_metrics;

// The sheet itself: rounded at the top, with the drag handle above the list.
class ActionSheet::Panel : public QWidget
{
public:
    explicit Panel(ActionSheet *sheet) : QWidget(sheet), m_sheet(sheet) {}

    // How far the handle has been dragged down.
    int drag() const { return m_drag; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Rounded at the top only: the bottom corners lie beyond the window's edge.
        shape.addRoundedRect(QRectF(0, 0, width(), height() + sheetRadius), sheetRadius, sheetRadius);
        painter.fillPath(shape, palette.surface);
        // Shifted down by half the pen's width so that the top border is not cut off at the
        // widget's edge.
        painter.strokePath(shape.translated(0, tokens::thinLine / 2.0), QPen(palette.border, tokens::thinLine));
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.borderStrong);
        const QRectF handle((width() - handleWidth) / 2.0, (handleBox - handleHeight) / 2.0, handleWidth,
                            handleHeight);
        painter.drawRoundedRect(handle, handleHeight / 2.0, handleHeight / 2.0);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A drag starts only in the top 22 pixels. The position is global because the panel moves
        // with the drag, which would shift local coordinates under the pointer.
        m_pressY = event->position().y() < handleBox ? std::optional<qreal>(event->globalPosition().y())
                                                     : std::nullopt;
        // Accepted anywhere on the panel: an ignored press would pass on to the sheet, whose own
        // handler closes it.
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressY)
            return;
        // Dragging above the starting point counts as zero, so the panel cannot be pulled up off
        // the bottom edge.
        m_drag = std::max(0, int(std::lround(event->globalPosition().y() - *m_pressY)));
        m_sheet->place();
    }

    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (!m_pressY)
            return;
        m_pressY.reset();
        // Read before the drag is reset. Letting go at 79 pixels puts the sheet back, at 80 it
        // closes.
        const bool away = m_drag >= dismissDrag;
        m_drag = 0;
        if (away)
            m_sheet->finish({});
        else
            m_sheet->place();
    }

private:
    ActionSheet *m_sheet;
    std::optional<qreal> m_pressY;
    int m_drag = 0;
};

// The members are initialised in the order the header declares them; m_panel has to stay ahead of
// m_scroll, which takes it as parent.
ActionSheet::ActionSheet(QWidget *owner, const QList<ActionEntry> &entries,
                         const std::optional<QuickReactions> &quick)
    : ActionChooser(owner->window(), {}), m_panel(new Panel(this)), m_scroll(new QScrollArea(m_panel)),
      m_rise(new QVariantAnimation(this))
{
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, handleBox, 0, 0);
    column->setSpacing(0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *list = new ActionList(ActionForm::Sheet, entries, quick);
    list->setAutoFillBackground(false);
    // The scroll area takes ownership of the list, which was created without a parent.
    m_scroll->setWidget(list);
    column->addWidget(m_scroll);
    setList(list);
    // The highlighted entry stays in view while the keys move it.
    connect(list, &ActionList::highlightMoved, this, [this](QWidget *entry) {
        m_scroll->ensureWidgetVisible(entry, 0, 0);
    });

    window()->installEventFilter(this);
    // The panel needs its real height before the rise is set up, as the animation starts from it.
    place();
    raise();
    show();
    // With a duration of zero there is no animation: m_lift stays 0 and the sheet is in place at
    // once.
    if (const int ms = motion::duration(sheetRiseMs); ms > 0) {
        m_rise->setStartValue(m_panel->height());
        m_rise->setEndValue(0);
        m_rise->setDuration(ms);
        m_rise->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_rise, &QVariantAnimation::valueChanged, this, [this](const QVariant &lift) {
            m_lift = lift.toInt();
            place();
        });
        // Below the window until the first frame of the rise.
        m_lift = m_panel->height();
        place();
        m_rise->start();
    }
    list->setFocus(Qt::PopupFocusReason);
}

QWidget *ActionSheet::panel() const
{
    return m_panel;
}

void ActionSheet::place()
{
    const QWidget *window = parentWidget();
    setGeometry(window->rect());
    const int width = std::min(window->width(), sheetMaxWidth);
    const int tallest = int(std::floor(window->height() * sheetMaxHeight));
    // In a window of 1000 by 600 the panel is 640 wide at x = 180 and at most 540 high. Ten rows
    // want 22 + 10 * 52 = 542, so the height is cut to 540, the list scrolls, and the top lies at
    // 60 plus any drag or lift.
    const int wanted = handleBox + m_scroll->widget()->sizeHint().height();
    const int height = std::min(wanted, tallest);
    const int below = m_panel->drag() + m_lift;
    m_panel->setGeometry((window->width() - width) / 2, window->height() - height + below, width, height);
}

bool ActionSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The resize is only observed; the event still goes on to the window.
    return ActionChooser::eventFilter(watched, event);
}

void ActionSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TarvolinTheme::paletteOf(this).scrim);
}

void ActionSheet::mousePressEvent(QMouseEvent *event)
{
    // Only the scrim reaches here: the panel takes its own presses.
    event->accept();
    finish({});
}

void ActionSheet::dismiss()
{
    // Once dismissed, the sheet no longer needs to follow the window's size.
    parentWidget()->removeEventFilter(this);
    hide();
}

} // namespace tarvolin
