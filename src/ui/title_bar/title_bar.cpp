#include "ui/title_bar/title_bar.h"

#include "design_system/theme.h"
#include "ui/title_bar/app_window.h"
#include "ui/title_bar/title_bar_metrics.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tarvolin {

namespace {

using namespace title_bar_metrics;

enum class Kind { Minimize, Maximize, Restore, Close };

// Strokes the glyph of `kind` with a 1-pixel line, outline only, into `box`. It is drawn in
// whole device pixels at the painter's scale, so that no straight stroke falls between two rows
// of pixels and shows as a blurred grey line.
void paintGlyph(QPainter &painter, Kind kind, const QColor &colour, const QRectF &box)
{
    painter.save();
    const QTransform device = painter.deviceTransform();
    const qreal ratio = device.m11();
    const QPointF origin = device.map(box.topLeft());
    const QPointF snapped(std::round(origin.x()), std::round(origin.y()));
    painter.translate(box.topLeft() + (snapped - origin) / ratio);
    painter.scale(1 / ratio, 1 / ratio);   // from here on, one unit is one device pixel

    const qreal s = std::max<qreal>(1, std::round(ratio));   // the stroke
    const qreal w = std::round(box.width() * ratio);
    const qreal h = std::round(box.height() * ratio);
    const qreal d = std::round(2 * ratio);   // the restore glyph's offset between its windows
    // A straight stroke as the whole pixels it covers: from (x0, y0) to (x1, y1), one axis fixed.
    const auto line = [&](qreal x0, qreal y0, qreal x1, qreal y1) {
        painter.fillRect(QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)),
                                QPointF(std::max(x0, x1) + (x0 == x1 ? s : 0),
                                        std::max(y0, y1) + (y0 == y1 ? s : 0))),
                         colour);
    };
    const auto frame = [&](qreal x0, qreal y0, qreal x1, qreal y1) {
        line(x0, y0, x1 - s, y0);
        line(x1 - s, y0, x1 - s, y1 - s);
        line(x0, y1 - s, x1 - s, y1 - s);
        line(x0, y0, x0, y1 - s);
    };
    switch (kind) {
    case Kind::Minimize:
        line(0, std::round((h - s) / 2), w, std::round((h - s) / 2));
        break;
    case Kind::Maximize:
        frame(0, 0, w, h);
        break;
    case Kind::Restore:
        frame(0, d, w - d, h);
        // The visible edges of the window behind.
        line(d, 0, d, d);
        line(d, 0, w - s, 0);
        line(w - s, 0, w - s, h - d - s);
        line(w - d, h - d - s, w - s, h - d - s);
        break;
    case Kind::Close:
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, s));
        painter.drawLine(QPointF(0, 0), QPointF(w, h));
        painter.drawLine(QPointF(w, 0), QPointF(0, h));
        break;
    }
    painter.restore();
}

// One window button: its glyph centred, a fill while the pointer is over it.
class Button : public QAbstractButton
{
public:
    Button(Kind kind, const char *name, std::function<void()> action, QWidget *parent)
        : QAbstractButton(parent), m_kind(kind)
    {
        setObjectName(QLatin1String(name));
        setFixedSize(button);
        // Window buttons never take the keyboard focus from the screen.
        setFocusPolicy(Qt::NoFocus);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

    void setKind(Kind kind)
    {
        if (kind == m_kind)
            return;
        m_kind = kind;
        update();
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        setHovered(true);
    }

    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        setHovered(false);
    }

    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        QColor ink = palette.textSecondary;
        if (m_hovered && m_kind == Kind::Close) {
            painter.fillRect(rect(), QColor::fromRgba(closeHover));
            ink = palette.white;
        } else if (m_hovered) {
            painter.fillRect(rect(), palette.hover);
            ink = palette.text;
        }
        const QSizeF side(glyph, glyph);
        QRectF box(QPointF(), side);
        box.moveCenter(QRectF(rect()).center());
        paintGlyph(painter, m_kind, ink, box);
    }

private:
    void setHovered(bool hovered)
    {
        if (hovered == m_hovered)
            return;
        m_hovered = hovered;
        update();
    }

    Kind m_kind;
    bool m_hovered = false;
};

// The row of window buttons. The middle one shows restore while the window is maximized.
class Buttons : public QWidget
{
public:
    explicit Buttons(QWidget *parent) : QWidget(parent)
    {
        AppWindow &window = AppWindow::instance();
        m_maximized = window.isMaximized();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(new Button(Kind::Minimize, "minimize", [] { AppWindow::instance().minimize(); }, this));
        m_middle = new Button(middleKind(), "maximize", [this] {
            if (m_maximized)
                AppWindow::instance().unmaximize();
            else
                AppWindow::instance().maximize();
        }, this);
        row->addWidget(m_middle);
        row->addWidget(new Button(Kind::Close, "close", [] { AppWindow::instance().close(); }, this));
        // However the window got maximized or restored: the button, a double click, the system.
        connect(&window, &AppWindow::maximized, this, &Buttons::followWindow);
        connect(&window, &AppWindow::restored, this, &Buttons::followWindow);
    }

private:
    Kind middleKind() const { return m_maximized ? Kind::Restore : Kind::Maximize; }

    void followWindow()
    {
        m_maximized = AppWindow::instance().isMaximized();
        m_middle->setKind(middleKind());
    }

    Button *m_middle;
    bool m_maximized;
};

QFont titleFont()
{
    return TarvolinTheme::font(title);
}

}  // namespace

TitleBar::TitleBar(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(title), m_buttons(new Buttons(this))
{
    setFixedHeight(barHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);   // the drag strip with the title
    row->addWidget(m_buttons);
}

void TitleBar::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateGeometry();
    update();
}

QSize TitleBar::sizeHint() const
{
    const int titleWidth =
        m_title.isEmpty() ? 0 : QFontMetrics(titleFont()).horizontalAdvance(m_title);
    return {titleLeft + titleWidth + m_buttons->sizeHint().width(), barHeight};
}

void TitleBar::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.frame);
    if (m_title.isEmpty())
        return;
    const QFont font = titleFont();
    painter.setFont(font);
    painter.setPen(palette.textSecondary);
    const QRect strip(titleLeft, 0, m_buttons->x() - titleLeft, height());
    const QString shown = QFontMetrics(font).elidedText(m_title, Qt::ElideRight, strip.width());
    painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    m_dragArmed = event->button() == Qt::LeftButton;
    event->accept();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    // Moving starts on the first motion, so that a double click stays a double click.
    if (m_dragArmed && (event->buttons() & Qt::LeftButton)) {
        m_dragArmed = false;
        AppWindow::instance().startMove();
    }
    event->accept();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_dragArmed = false;
    if (event->button() != Qt::LeftButton)
        return;
    AppWindow &window = AppWindow::instance();
    if (window.isMaximized())
        window.unmaximize();
    else
        window.maximize();
}

} // namespace tarvolin
