#include "ui/title_bar/title_bar.h"

#include "design_system/theme.h"
#include "ui/title_bar/app_window.h"
#include "ui/title_bar/title_bar_metrics.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using namespace title_bar_metrics;

enum class Kind { Minimize, Maximize, Restore, Close };

// Strokes the glyph of `kind` with a 1-pixel line, outline only, into `box`.
void paintGlyph(QPainter &painter, Kind kind, const QColor &colour, const QRectF &box)
{
    painter.save();
    painter.translate(box.topLeft());
    painter.setPen(QPen(colour, 1.0));
    painter.setBrush(Qt::NoBrush);
    const qreal w = box.width();
    const qreal h = box.height();
    switch (kind) {
    case Kind::Minimize:
        painter.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
        break;
    case Kind::Maximize:
        painter.drawRect(QRectF(QPointF(0.5, 0.5), QPointF(w - 0.5, h - 0.5)));
        break;
    case Kind::Restore: {
        painter.drawRect(QRectF(QPointF(0.5, 2.5), QPointF(w - 2.5, h - 0.5)));
        QPainterPath back(QPointF(2.5, 2.5));
        back.lineTo(2.5, 0.5);
        back.lineTo(w - 0.5, 0.5);
        back.lineTo(w - 0.5, h - 2.5);
        back.lineTo(w - 2.5, h - 2.5);
        painter.drawPath(back);
        break;
    }
    case Kind::Close:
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
        painter.setRenderHint(QPainter::Antialiasing);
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

QSize TitleBar::sizeHint() const
{
    const int titleWidth = QFontMetrics(titleFont()).horizontalAdvance(m_title);
    return {titleLeft + titleWidth + m_buttons->sizeHint().width(), barHeight};
}

void TitleBar::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.frame);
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
