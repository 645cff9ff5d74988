/*
 * Stacks the voice panel, when there is an engine, over the own panel and paints the ground behind
 * them. Both panels share one callback that opens the settings at the voice page. Height changes
 * inside are passed on through `contentChanged`, as the owner places the card.
 */
#include "ui/voice_panels/me_card.h"

#include "ui/voice_panels/me_panel.h"
#include "ui/voice_panels/voice_panel.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "voice/voice.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

MeCard::MeCard(Workspace &workspace, Voice *voice, Actions actions, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 0);   // the top border
    column->setSpacing(0);
    auto onSettings = actions.onSettings;
    // Holds its own copy of `onSettings`, since it outlives the constructor, and reads the page
    // title at the click, in the language of that moment.
    const auto onVoiceSettings = [onSettings] {
        if (onSettings)
            onSettings(L10n::of().voicePage());
    };
    if (voice) {
        m_voicePanel = new VoicePanel(workspace, *voice, actions.onOpenVoice, onVoiceSettings, actions.micAdvice,
                                      actions.server, this);
        column->addWidget(m_voicePanel);
    }
    m_mePanel = new MePanel(workspace, voice, actions.onSettings, onVoiceSettings, actions.people, this);
    column->addWidget(m_mePanel);
}

double MeCard::room(const Voice *voice)
{
    return voice_panel_text::room(voice ? voice_panel_text::Shape::of(*voice) : voice_panel_text::Shape{});
}

bool MeCard::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Qt posts this event when a child is shown, hidden or changes its size hint.
    if (event->type() == QEvent::LayoutRequest)
        Q_EMIT contentChanged();
    return handled;
}

void MeCard::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.frame);
    // Fills the one-pixel top margin that the layout keeps clear of the panels.
    painter.fillRect(QRect(0, 0, width(), 1), palette.border);
}

} // namespace tarvolin
