/*
 * Builds the shared pieces of the partner card and returns them as ready widgets owned by the
 * parent passed in. Texts, including the heading's title, go through partnerText(), so style and
 * tone are set in one place. PartnerBox keeps a Look of palette members instead of colours and
 * resolves them while painting, so each repaint uses the palette then in force.
 */
#include "ui/partners/partner_card_parts.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "ui/common/themed_icon.h"
#include "ui/common/tone_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

QLabel *partnerText(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*tone,
                    QWidget *parent)
{
    return new ToneLabel(text, style, tone, parent);
}

QLabel *partnerMetaText(const QString &text, QWidget *parent, int size)
{
    const tokens::TextStyle style = size > 0 ? tokens::TextStyle{size, 1.3333, tokens::regular} : tokens::bodySmall;
    return partnerText(text, style, &TarvolinPalette::textSecondary, parent);
}

QWidget *partnerHeading(const QString &icon, const QString &title, QWidget *trailing, bool rich,
                        QWidget *parent)
{
    auto *heading = new QWidget(parent);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ThemedIcon(icon, 16, &TarvolinPalette::textSecondary, heading));
    auto *label = partnerText(title, tokens::labelLarge.withWeight(tokens::bold), &TarvolinPalette::text, heading);
    label->setObjectName(QStringLiteral("heading-title"));
    // Rich titles are parsed as HTML, so the caller has to escape plain text before passing it in.
    if (rich)
        label->setTextFormat(Qt::RichText);
    row->addWidget(label, 1);
    if (trailing) {
        trailing->setParent(heading);
        row->addWidget(trailing);
    }
    return heading;
}

QPushButton *partnerTextButton(const QString &label, std::function<void()> onPressed, const QString &after,
                               QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    if (!after.isEmpty()) {
        // Right-to-left direction mirrors the button, which puts the leading icon after the label.
        button->setLayoutDirection(Qt::RightToLeft);
        TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(after), 14);
    }
    // The button owns the connection, so whatever the callback captures must live as long as the
    // button. Calling an empty std::function would throw, hence the check.
    QObject::connect(button, &QPushButton::clicked, button, [press = std::move(onPressed)] {
        if (press)
            press();
    });
    return button;
}

PartnerBox::PartnerBox(Look look, QWidget *parent) : QWidget(parent), m_look(look) {}

void PartnerBox::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel centres a 1 px border on whole pixels: at width 100 the path runs from 0.5 to
    // 99.5 and the stroke covers 0 to 100.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = m_look.radius;
    // Only a negative value falls back to the common radius; 0 gives a square corner.
    const qreal tl = m_look.topLeft < 0 ? r : m_look.topLeft;
    QPainterPath shape;
    shape.moveTo(box.left() + tl, box.top());
    shape.lineTo(box.right() - r, box.top());
    shape.quadTo(box.right(), box.top(), box.right(), box.top() + r);
    shape.lineTo(box.right(), box.bottom() - r);
    shape.quadTo(box.right(), box.bottom(), box.right() - r, box.bottom());
    shape.lineTo(box.left() + r, box.bottom());
    shape.quadTo(box.left(), box.bottom(), box.left(), box.bottom() - r);
    shape.lineTo(box.left(), box.top() + tl);
    shape.quadTo(box.left(), box.top(), box.left() + tl, box.top());
    QColor fill = palette.*m_look.fill;
    // The look's alpha multiplies the colour's own: 0.5 on a half-transparent colour gives 0.25.
    fill.setAlphaF(fill.alphaF() * m_look.fillAlpha);
    p.fillPath(shape, fill);
    if (m_look.border) {
        QColor border = palette.*m_look.border;
        border.setAlphaF(border.alphaF() * m_look.borderAlpha);
        p.setPen(QPen(border, 1));
        p.drawPath(shape);
    }
}

} // namespace tarvolin
