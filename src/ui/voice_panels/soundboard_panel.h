// SoundboardPanel: the server sounds of the current call as tiles, recently played ones first,
// with a search, the own sound's remaining time and the user's soundboard volume. Shown inline in
// the voice panel, as a popup above the control that opened it, or as a bottom sheet.
#pragma once

#include "ui/voice_panels/soundboard_content.h"

#include "api/task_scope.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tarvolin {

class ElidedLabel;
class ServerActions;
class SoundTile;
class Voice;
class Workspace;

class SoundboardPanel : public QWidget
{
    Q_OBJECT

public:
    // `server` opens the server settings for "Add sound"; without it the button is left out.
    SoundboardPanel(Workspace &workspace, Voice &voice, SoundboardForm form,
                    std::function<void()> onVoiceSettings, ServerActions *server = nullptr,
                    QWidget *parent = nullptr);
    ~SoundboardPanel() override;

    SoundboardForm form() const { return m_form; }
    const SoundboardContent &content() const { return m_content; }
    QLineEdit *search() const { return m_search; }
    // The tiles shown now: the recent row first, then the sounds the search leaves.
    QList<SoundTile *> tiles() const;
    bool isTicking() const { return m_ticker.isActive(); }
    // The height that shows the whole content without scrolling.
    int contentHeight() const;

Q_SIGNALS:
    // The popup or sheet holding the panel should close (a volume button, "Add sound").
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Rebuilds when what it shows changed.
    void refresh();
    // Makes the shown part anew for the content of now, or for `content`.
    void rebuild();
    void rebuild(SoundboardContent content);
    QWidget *makeSounds();
    QWidget *makeEmpty();
    QWidget *makeGrid(const QList<ServerSound> &sounds, QWidget *parent);
    void voiceChanged();
    void tick();
    void openVoiceSettings();
    void addSound();
    QCoro::Task<> play(ServerSound sound);

    Workspace &m_workspace;
    Voice &m_voice;
    SoundboardForm m_form;
    std::function<void()> m_onVoiceSettings;
    ServerActions *m_server;
    SoundboardContent m_content;

    ElidedLabel *m_title = nullptr;
    ElidedLabel *m_headerLine = nullptr;
    QPushButton *m_headerVolume = nullptr;
    QWidget *m_listenOnly;
    QLineEdit *m_search;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_shownPart;   // replaced at each rebuild
    ElidedLabel *m_footerLine;
    QLabel *m_footerCount = nullptr;
    QPushButton *m_footerVolume = nullptr;
    QList<QPointer<SoundTile>> m_tiles;
    QTimer m_ticker;
    TaskScope m_tasks;
};

} // namespace tarvolin
