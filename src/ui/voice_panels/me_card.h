// MeCard: the own card at the bottom left of the main window: the voice panel of the current
// call above the own panel. The lists beside and under it keep `room` free at their bottom.
#pragma once

#include "ui/voice_panels/voice_panel_text.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

class MePanel;
class PersonActions;
class ServerActions;
class Voice;
class VoicePanel;
class Workspace;

class MeCard : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        // Opens the settings, at the page of that title when one is given.
        std::function<void(std::optional<QString>)> onSettings;
        // Opens the channel of the current call.
        std::function<void()> onOpenVoice;
        MicAdvice micAdvice;
        PersonActions *people = nullptr;
        ServerActions *server = nullptr;
    };

    // Without an engine the card holds the own panel alone.
    MeCard(Workspace &workspace, Voice *voice, Actions actions, QWidget *parent = nullptr);

    // The height the lists keep free at their bottom for the card.
    static double room(const Voice *voice);

    VoicePanel *voicePanel() const { return m_voicePanel; }
    MePanel *mePanel() const { return m_mePanel; }

Q_SIGNALS:
    // Its content asked for another height (a panel opened or closed): lay it out again.
    void contentChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    VoicePanel *m_voicePanel = nullptr;
    MePanel *m_mePanel;
};

} // namespace tarvolin
