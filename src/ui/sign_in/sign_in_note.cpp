/*
 * Shows an icon beside wrapping text and paints the tinted box behind them itself. The icon and
 * text keep the colours given by restyle(), while the fill is read from the theme at each paint,
 * so restyle() ends by requesting a repaint to bring all three into line.
 */
#include "ui/sign_in/sign_in_note.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "ui/sign_in/sign_in_metrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tarvolin {

SignInNote::SignInNote(QWidget *parent)
    : QFrame(parent),
      m_icon(new TarvolinIcon(QStringLiteral("info"), sign_in_metrics::noteIcon, this)),
      m_text(new QLabel(this))
{
    using namespace sign_in_metrics;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(notePadding, notePadding, notePadding, notePadding);
    row->setSpacing(noteGap);
    // Top alignment keeps the icon beside the first line when the text wraps; the text's stretch
    // of 1 gives it the remaining width.
    row->addWidget(m_icon, 0, Qt::AlignTop);
    m_text->setWordWrap(true);
    // The text can include an e-mail address received from elsewhere, so any markup in it is shown
    // literally.
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text, 1);
    restyle();
}

QString SignInNote::text() const
{
    return m_text->text();
}

void SignInNote::setText(const QString &text)
{
    m_text->setText(text);
}

void SignInNote::restyle()
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    m_icon->setColour(palette.accent);
    QPalette textPalette = m_text->palette();
    textPalette.setColor(QPalette::WindowText, palette.text);
    m_text->setPalette(textPalette);
    m_text->setFont(TarvolinTheme::font(tokens::bodySmall));
    update();
}

void SignInNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the painter's default pen would draw an outline around the box.
    painter.setPen(Qt::NoPen);
    painter.setBrush(TarvolinTheme::paletteOf(this).accentSoft);
    painter.drawRoundedRect(rect(), sign_in_metrics::noteRadius, sign_in_metrics::noteRadius);
}

} // namespace tarvolin
