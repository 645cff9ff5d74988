// VoicePanel: the state of the current call above the own panel: the phase, the channel and
// server, the problem of the moment, the away countdown, the silent-microphone note, the sharing
// strip, the inline soundboard and the call's buttons. Takes no space when idle without an issue.
#pragma once

#include "ui/voice_panels/soundboard_panel.h"
#include "ui/voice_panels/voice_panel_text.h"

#include "ui/voice/panel_button.h"
#include "ui/voice_panels/soundboard_button.h"

#include "api/task_scope.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tarvolin {

class ElidedLabel;
class ServerActions;
class Voice;
class Workspace;

class VoicePanel : public QWidget
{
    Q_OBJECT

public:
    VoicePanel(Workspace &workspace, Voice &voice, std::function<void()> onOpenVoice,
               std::function<void()> onVoiceSettings, MicAdvice micAdvice = {},
               ServerActions *server = nullptr, QWidget *parent = nullptr);
    ~VoicePanel() override;

    bool isSoundboardOpen() const { return m_soundboardOpen; }
    SoundboardPanel *inlineSoundboard() const { return m_soundboard; }
    // The texts shown now, top to bottom, for tests and screen readers.
    QStringList shownTexts() const;
    SoundboardButton *soundboardButton() const { return m_soundboardButton; }
    PanelButton *disconnectButton() const { return m_disconnect; }
    bool showsListenOnly() const { return m_listenOnly; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Rebuilds when the rows to show changed, else sets their texts in place.
    void refresh();
    // Makes every row anew.
    void rebuild();
    QByteArray shapeNow();
    void showAway();
    void addStatusRow(QVBoxLayout *column, bool soundboard);
    void pressSoundboard();
    void setSoundboardOpen(bool open);
    QWidget *content() const { return m_content; }

    Workspace &m_workspace;
    Voice &m_voice;
    std::function<void()> m_onOpenVoice;
    std::function<void()> m_onVoiceSettings;
    MicAdvice m_micAdvice;
    ServerActions *m_server;
    bool m_soundboardOpen = false;

    QVBoxLayout *m_column;
    QPointer<QWidget> m_content;   // replaced at each rebuild
    QByteArray m_shape;            // of the rows in it
    QPointer<ElidedLabel> m_place;
    QPointer<QLabel> m_away;
    QPointer<SoundboardPanel> m_soundboard;
    QPointer<SoundboardButton> m_soundboardButton;
    QPointer<PanelButton> m_disconnect;
    bool m_listenOnly = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
