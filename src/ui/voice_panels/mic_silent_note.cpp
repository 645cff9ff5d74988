/*
 * Builds the warning shown when the microphone sends no sound. The advice is chosen once, in the
 * constructor, from the voice engine's consent text, and then serves both as the visible sentence
 * and as the accessible description. A later change of consent does not alter a note already
 * shown.
 */
#include "ui/voice_panels/mic_silent_note.h"

#include "ui/voice_panels/voice_panels_metrics.h"

#include "ui/common/themed_icon.h"
#include "ui/common/views_metrics.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "voice/voice.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace voice_panels_metrics;

MicSilentNote::MicSilentNote(const Voice &voice, const MicAdvice &advice, std::function<void()> onVoiceSettings,
                             QWidget *parent)
    : QWidget(parent)
{
    const L10n &l10n = L10n::of();
    const std::optional<QString> &consent = voice.consent();
    // The consent text is split at slashes and one part must be exactly "Deny": "Prompt/Deny"
    // counts as denied, "Denied" does not.
    const bool denied = consent && consent->split(u'/').contains(QStringLiteral("Deny"));
    // The specific advice needs both a denial and a callback to word it; otherwise the general
    // sentence is used.
    m_advice = denied && advice ? advice(l10n, consent) : l10n.noOneHearsYou();

    auto *column = new QVBoxLayout(this);
    // The left margin is wider by the stripe that `paintEvent` draws there, so the content stays
    // clear of it.
    column->setContentsMargins(panelPadding + noteStripe, panelSpacing, panelPadding, panelSpacing);
    column->setSpacing(panelSpacing);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new ThemedIcon(QStringLiteral("mic-off"), views_metrics::groupLabelIcon, &TarvolinPalette::warning, this));
    auto *heading = new QLabel(l10n.micSendsNoSound(), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(TarvolinTheme::font(tokens::labelLarge.withWeight(tokens::semiBold)));
    title->addWidget(heading, 1);
    column->addLayout(title);
    auto *text = new QLabel(m_advice, this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *check = new QPushButton(l10n.checkTheMicrophone(), this);
    setLook(check, looks::filled);
    // The handler owns the callback, as the click comes long after the constructor's parameter is
    // gone.
    connect(check, &QPushButton::clicked, this, [onVoiceSettings = std::move(onVoiceSettings)] {
        if (onVoiceSettings)
            onVoiceSettings();
    });
    column->addWidget(check);
    setAccessibleName(l10n.micSendsNoSound());
    setAccessibleDescription(m_advice);
    // Sent last, so that a screen reader answering the alert finds the name and description
    // already set.
    QAccessibleEvent shown(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
}

void MicSilentNote::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.warningSoft);
    painter.fillRect(QRect(0, 0, noteStripe, height()), palette.warning);
}

} // namespace tarvolin
