/*
 * Draws the rows of a menu or a sheet and turns pointer events on them into signals. The form
 * given at construction selects the measures, and the size hints and the painting read the same
 * set, so what is asked for matches what is drawn. An item does not light itself: it emits
 * entered() and waits for setHighlighted(), so its owner can keep one highlight for pointer and
 * keys. A left-button release inside an item emits chosen(), while the line between groups only
 * paints.
 */
#include "ui/menus/action_item.h"

#include "ui/common/text_width.h"
#include "design_system/icon.h"
#include "design_system/theme.h"
#include "ui/common/keycap.h"
#include "ui/menus/menus_metrics.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tarvolin {

using namespace menus_metrics;

namespace {
// lookOf() fills this by position, so the field order here and the order in its two braced lists
// must change together.
struct FormLook {
    int height;
    int paddingX;
    int gap;
    int icon;
    tokens::TextStyle label;
    tokens::TextStyle detail;
};

FormLook lookOf(ActionForm form)
{
    if (form == ActionForm::Menu)
        return {itemHeight, itemPaddingX, itemGap, itemIcon, itemLabel, itemDetail};
    return {sheetRowHeight, sheetRowPaddingX, sheetRowGap, sheetIcon, sheetLabel, sheetDetail};
}
}  // namespace

ActionItem::ActionItem(ActionForm form, MessageAction action, QWidget *parent)
    : QWidget(parent), m_form(form), m_action(std::move(action))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_action.label);
    setAttribute(Qt::WA_Hover);
}

void ActionItem::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QColor ActionItem::labelColour() const
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    return m_action.danger ? palette.danger : palette.text;
}

QSize ActionItem::sizeHint() const
{
    const FormLook look = lookOf(m_form);
    const int label = textWidth(TarvolinTheme::font(look.label), m_action.label);
    // The key cap and the detail are not counted. A menu item asks for 2 * 8 + 16 + 8 = 40 pixels
    // plus its label, a sheet row for 2 * 16 + 24 + 16 = 72 plus its label.
    return {2 * look.paddingX + look.icon + look.gap + label, look.height};
}

QSize ActionItem::minimumSizeHint() const
{
    // A minimum width of zero lets a layout squeeze the item below its label; paintEvent() then
    // elides the text.
    return {0, lookOf(m_form).height};
}

void ActionItem::paintEvent(QPaintEvent *)
{
    const FormLook look = lookOf(m_form);
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_highlighted) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.hover);
        // In a sheet the highlight is a plain band across the full width, so its corners stay
        // square.
        const qreal radius = m_form == ActionForm::Menu ? itemRadius : 0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    int left = look.paddingX;
    int right = width() - look.paddingX;
    const QColor iconColour = m_action.danger ? palette.danger : palette.textSecondary;
    painter.drawPixmap(QPoint(left, (height() - look.icon) / 2),
                       TarvolinIcon::pixmap(m_action.icon, look.icon, iconColour, devicePixelRatioF()));
    left += look.icon + look.gap;

    // The end of the row, from the right: the key cap (menus only), then the detail.
    if (m_form == ActionForm::Menu && m_action.keys) {
        const QSize cap = Keycap::sizeFor(*m_action.keys);
        Keycap::paint(&painter, QPoint(right - cap.width(), (height() - cap.height()) / 2), *m_action.keys,
                      false, palette);
        right -= cap.width() + look.gap;
    }
    if (m_action.detail) {
        const QFont font = TarvolinTheme::font(look.detail);
        // The detail is measured before the label and may take all the space left; the label gets
        // the remainder. The inner max keeps the width from going negative in a very narrow row.
        const int width = std::min(textWidth(font, *m_action.detail), std::max(0, right - left));
        painter.setFont(font);
        painter.setPen(palette.textMuted);
        const QRect box(right - width, 0, width, height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(*m_action.detail, Qt::ElideRight, width));
        right -= width + look.gap;
    }
    const QFont font = TarvolinTheme::font(look.label);
    painter.setFont(font);
    painter.setPen(labelColour());
    const QRect box(left, 0, std::max(0, right - left), height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(m_action.label, Qt::ElideRight, box.width()));
}

void ActionItem::enterEvent(QEnterEvent *event)
{
    Q_EMIT entered();
    QWidget::enterEvent(event);
}

void ActionItem::mousePressEvent(QMouseEvent *event)
{
    // A press of another button stays unaccepted and passes on to the parent widget.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ActionItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Sliding off the item before letting go cancels the choice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT chosen();
}

ActionLine::ActionLine(ActionForm form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize ActionLine::sizeHint() const
{
    return {0, m_form == ActionForm::Menu ? lineHeight : tokens::thinLine};
}

void ActionLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int inset = m_form == ActionForm::Menu ? lineInset : 0;
    // In a menu the line sits at 9 / 2 = 4 pixels from the top and stops 4 pixels short of either
    // side; in a sheet it spans the full width.
    painter.fillRect(QRect(inset, height() / 2, width() - 2 * inset, tokens::thinLine),
                     TarvolinTheme::paletteOf(this).border);
}

} // namespace tarvolin
