/*
 * Puts a themed icon and an eliding label in one row without margins. The label takes all the
 * stretch, so a long channel name is what gives way in a narrow place, not the icon.
 */
#include "ui/common/voice_line.h"

#include "l10n/l10n.h"
#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"
#include "ui/common/views_metrics.h"

#include <QHBoxLayout>

namespace tarvolin {

VoiceLine::VoiceLine(const QString &channel, QWidget *parent) : QWidget(parent)
{
    using namespace views_metrics;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(voiceGap);
    row->addWidget(new ThemedIcon(QStringLiteral("volume"), voiceIcon, &TarvolinPalette::successText, this));
    m_text = new ElidedLabel(L10n::of().inVoicePrefix() + channel, voiceText,
                             &TarvolinPalette::textSecondary, this);
    row->addWidget(m_text, 1);
}

QString VoiceLine::text() const
{
    // The label was given prefix and channel as one string, so this is not the channel name alone.
    return m_text->text();
}

} // namespace tarvolin
