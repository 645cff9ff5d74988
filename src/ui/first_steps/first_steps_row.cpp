/*
 * Lays out and paints a clickable strip made of an icon, a two-part text, a chevron and a close
 * button. A mouse release or an activating key on the row calls m_onOpen, while the close button
 * has its own callback. The enter and leave handlers only flip m_hovered and ask for a repaint;
 * paintEvent() turns the flag into a fill.
 */
#include "ui/first_steps/first_steps_row.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/icon_action.h"
#include "ui/common/themed_icon.h"
#include "ui/first_steps/first_steps_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace tarvolin {

using namespace first_steps_metrics;

FirstStepsRow::FirstStepsRow(std::function<void()> onOpen, std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent), m_onOpen(std::move(onOpen))
{
    const L10n &l10n = L10n::of();
    const QString name = l10n.firstSteps();
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(rowMinHeight);
    auto *row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the children off the divider that paintEvent() draws on the
    // last pixel line.
    row->setContentsMargins(rowLeft, 0, rowRight, 1);
    row->setSpacing(iconGap);
    row->addWidget(new ThemedIcon(QStringLiteral("spark"), rowIcon, &TarvolinPalette::accent, this));
    auto *text = settingsLabel(QString(), tokens::bodyMedium, &TarvolinPalette::text, this);
    text->setTextFormat(Qt::RichText);
    const QColor muted = TarvolinTheme::paletteOf(this).textMuted;
    // The label reads its text as markup, so both translated strings are escaped. The two-string
    // arg() fills both places in one pass, so a percent sign in the translation is not taken for a
    // place.
    text->setText(name.toHtmlEscaped()
                  + QStringLiteral(" <span style=\"font-size:13px; color:%1\">· %2</span>")
                        .arg(muted.name(), l10n.findCompanyForAGame().toHtmlEscaped()));
    text->setMaximumHeight(2 * text->fontMetrics().lineSpacing());
    row->addWidget(text, 1);
    row->addWidget(new ThemedIcon(QStringLiteral("chevron-right"), rowChevron, &TarvolinPalette::textSecondary, this));
    m_dismiss = new IconAction(QStringLiteral("close"), l10n.dontShowAgain(),
                               std::move(onDismiss), TarvolinTheme::paletteOf(this).textSecondary, false, this);
    row->addWidget(m_dismiss);
}

void FirstStepsRow::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    // The fill leaves out the close button, the right margin and the divider: a row 400 wide with
    // a button 30 wide is filled for 400 - 30 - 8 = 362 pixels.
    if (m_hovered)
        p.fillRect(rect().adjusted(0, 0, -m_dismiss->width() - rowRight, -1), palette.hover);
    p.fillRect(QRect(0, height() - 1, width(), 1), palette.border);
}

void FirstStepsRow::mouseReleaseEvent(QMouseEvent *)
{
    m_onOpen();
}

void FirstStepsRow::keyPressEvent(QKeyEvent *event)
{
    // Qt gives the main Return key and the keypad's Enter separate codes. Other keys go to the
    // base class, which lets them pass on to the parent.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_onOpen();
    else
        QWidget::keyPressEvent(event);
}

void FirstStepsRow::enterEvent(QEnterEvent *)
{
    // Moving onto a child widget sends no leave event to its parent, so the flag stays set over
    // the close button.
    m_hovered = true;
    update();
}

void FirstStepsRow::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

} // namespace tarvolin
