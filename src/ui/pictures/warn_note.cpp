/*
 * Shows a warning text beside an icon on a painted panel. The constructor lays out the children,
 * and paintEvent draws the panel behind them with colours read at each paint. The label's colour
 * is instead fixed in a style sheet, so colour() has to run again after a theme change.
 */
#include "ui/pictures/warn_note.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"
#include "ui/common/themed_icon.h"
#include "ui/pictures/pictures_metrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

using namespace pictures_metrics;

WarnNote::WarnNote(const QString &text, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(warnPadding + warnBorder, warnPadding, warnPadding, warnPadding);
    row->setSpacing(warnGap);
    row->addWidget(new ThemedIcon(QStringLiteral("warning"), warnIcon, &TarvolinPalette::warning, this), 0, Qt::AlignTop);
    m_text = new QLabel(text, this);
    m_text->setFont(TarvolinTheme::font(note));
    m_text->setWordWrap(true);
    // Without this, QLabel would guess the format and could render markup found in the text.
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text, 1);
    setAccessibleName(text);
    setAccessibleDescription(QStringLiteral("alert"));
    colour();
}

QString WarnNote::text() const
{
    return m_text->text();
}

void WarnNote::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), warnRadius, warnRadius);
    painter.fillPath(panel, palette.warningSoft);
    // The clip makes the square stripe follow the panel's rounded left corners.
    painter.setClipPath(panel);
    painter.fillRect(QRect(0, 0, warnBorder, height()), palette.warning);
}

void WarnNote::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        colour();
}

void WarnNote::colour()
{
    // Needs m_text, so the constructor calls this only after creating the label.
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(TarvolinTheme::paletteOf(this).text.name()));
}

} // namespace tarvolin
