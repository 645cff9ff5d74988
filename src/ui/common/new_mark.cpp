/*
 * Lays a small outlined text box over the lower-right corner of a child view and reserves extra
 * room there while the mark is shown. The size hint and the child's rectangle use the same
 * overhang, so a layout that grants the hint leaves the child's size unchanged whether or not the
 * mark shows.
 */
#include "ui/common/new_mark.h"

#include "ui/common/text_width.h"
#include "design_system/theme.h"
#include "ui/common/views_metrics.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace tarvolin {

class NewMark::Label : public QWidget
{
public:
    Label(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setAccessibleName(text);
    }

    QSize sizeHint() const override
    {
        using namespace views_metrics;
        const QFont font = TarvolinTheme::font(newMarkText);
        // The line height is rounded up so that a fraction of a pixel is not lost; padding and
        // outline count twice, once for each side.
        const int height = int(std::ceil(font.pixelSize() * newMarkText.lineHeight)) + 2 * newMarkPaddingY
                           + 2 * tokens::thinLine;
        const int width = textWidth(font, m_text) + 2 * newMarkPaddingX
                          + 2 * tokens::thinLine;
        return {width, height};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        using namespace views_metrics;
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the box is pulled in by half the line to keep the whole
        // outline inside the widget.
        const qreal half = tokens::thinLine / 2.0;
        painter.setPen(QPen(palette.accent, tokens::thinLine));
        painter.setBrush(palette.accentSoft);
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), newMarkRadius, newMarkRadius);
        painter.setFont(TarvolinTheme::font(newMarkText));
        painter.setPen(palette.onAccentSoft);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

NewMark::NewMark(bool shown, const QString &label, QWidget *child, QWidget *parent)
    : QWidget(parent), m_shown(shown), m_child(child), m_label(new Label(label, this))
{
    m_child->setParent(this);
    // The child joins after the label was made and would otherwise be stacked above it.
    m_label->raise();
    m_label->setVisible(shown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QWidget *NewMark::label() const
{
    return m_label;
}

void NewMark::setMarkShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_label->setVisible(shown);
    updateGeometry();
    // The overhang changed even if the layout keeps this widget's size, in which case no resize
    // event would place the parts.
    place();
}

int NewMark::overhang() const
{
    return m_shown ? views_metrics::newMarkOverhang : 0;
}

QSize NewMark::sizeHint() const
{
    // A fixed size set on the child wins over its hint: a hint of 20 with a fixed 32 gives 32.
    const QSize child = m_child->sizeHint().expandedTo(m_child->minimumSize()).boundedTo(m_child->maximumSize());
    return child + QSize(overhang(), overhang());
}

void NewMark::resizeEvent(QResizeEvent *)
{
    place();
}

void NewMark::place()
{
    const QSize inner(width() - overhang(), height() - overhang());
    m_child->setGeometry(QRect(QPoint(0, 0), inner));
    const QSize box = m_label->sizeHint();
    m_label->setGeometry(QRect(QPoint(width() - box.width(), height() - box.height()), box));
}

} // namespace tarvolin
