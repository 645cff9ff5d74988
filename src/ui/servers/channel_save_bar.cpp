/*
 * Shows one line of text beside two buttons inside a painted outline, and passes the clicks on as
 * signals without acting on them. The owner pushes the state in through `setState`, which sets
 * text, colour, enabled buttons and accessible name together. Whether the bar is visible is left
 * to the owner.
 */
#include "ui/servers/channel_save_bar.h"

#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/servers/servers_metrics.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace tarvolin {

ChannelSaveBar::ChannelSaveBar(QWidget *parent) : QWidget(parent)
{
    using namespace settings_metrics;
    const L10n &l10n = L10n::of();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(barPaddingLeft, barPadding, barPadding, barPadding);
    row->setSpacing(servers_metrics::buttonGap);
    m_text = settingsLabel(QString(), tokens::labelLarge, &TarvolinPalette::text, this);
    m_reset = new QPushButton(l10n.reset(), this);
    m_save = new QPushButton(l10n.save(), this);
    setLook(m_save, looks::filled);
    // In a dialog, Enter in a text field would otherwise press an auto-default button, so that
    // typing a name could reset or save by accident.
    m_reset->setAutoDefault(false);
    m_save->setAutoDefault(false);
    row->addWidget(m_text, 1);
    row->addWidget(m_reset);
    row->addWidget(m_save);
    connect(m_reset, &QPushButton::clicked, this, &ChannelSaveBar::resetClicked);
    connect(m_save, &QPushButton::clicked, this, &ChannelSaveBar::saveClicked);
    setAccessibleName(l10n.youHaveUnsavedChanges());
}

void ChannelSaveBar::setState(bool busy, const QString &error)
{
    const QString message = error.isEmpty() ? L10n::of().youHaveUnsavedChanges() : error;
    // Compared before the label is overwritten, since the label is the only record of the previous
    // message.
    const bool changed = message != m_text->text();
    m_text->setText(message);
    m_text->setColourSlot(error.isEmpty() ? &TarvolinPalette::text : &TarvolinPalette::danger);
    m_reset->setEnabled(!busy);
    m_save->setEnabled(!busy);
    setAccessibleName(message);
    // The owner calls this after each edit, so only a new message on a visible bar is announced.
    // The accessible name is already set by then, and a screen reader that asks for it gets the
    // new text.
    if (changed && isVisible()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString ChannelSaveBar::text() const
{
    return m_text->text();
}

void ChannelSaveBar::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(painter, rect(), settings_metrics::barRadius, QPen(palette.border, tokens::thinLine),
                     palette.surfaceRaised);
}

} // namespace tarvolin
