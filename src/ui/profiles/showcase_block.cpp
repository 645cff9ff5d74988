/*
 * Stacks a header row of title and trailing view over a body, paints the raised background behind
 * them, and makes the muted hint labels such blocks hold.
 */
#include "ui/profiles/showcase_block.h"

#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

ShowcaseBlock::ShowcaseBlock(const QString &title, QWidget *body, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(blockPadding, blockPadding, blockPadding, blockPadding);
    column->setSpacing(showcaseGap);
    auto *header = new QHBoxLayout;
    header->setSpacing(cardGap);
    header->addWidget(settingsLabel(title, blockTitle, &TarvolinPalette::text, this), 1);
    if (trailing)
        header->addWidget(trailing, 0, Qt::AlignVCenter);
    // Until now the header had no parent widget; adding it to the column makes the block the
    // parent of a trailing view that came without one.
    column->addLayout(header);
    if (body)
        column->addWidget(body);
}

// Looks the palette up at every paint, so no stored colour has to be kept in step with the theme.
void ShowcaseBlock::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(p, rect(), blockRadius, QPen(palette.border, tokens::thinLine), palette.surfaceRaised);
}

QWidget *showcaseHint(const QString &text, QWidget *parent)
{
    return settingsLabel(text, tokens::bodySmall, &TarvolinPalette::textMuted, parent);
}

} // namespace tarvolin
