// The platform's audio player for the clip player: Qt Multimedia's media player into the default
// output device. The player lives in the sound module, beside the app library, loaded when the
// first clip is made: start-up loads none of the audio stack.
#pragma once

#include "app/media_console.h"
#include "app/modules/sound_player.h"
#include "state/sounds/clips.h"

#include <QLibrary>

#include <memory>
#include <optional>

namespace tarvolin {

class SoundThread;

class MediaAudio : public AudioOutput
{
public:
    // The module is looked for in `moduleFolder`; by default, beside the app library.
    explicit MediaAudio(QString moduleFolder = {});

    std::unique_ptr<AudioClip> make() override;

private:
    // Loads the module on the first call; null, with the reason in `m_failure`, when it cannot.
    SoundPlayer::Make maker();

    const QString m_moduleFolder;
    std::optional<MediaConsole> m_console;   // from the module's load on
    QLibrary m_module;
    SoundPlayer::Make m_make = nullptr;
    QString m_failure;
    // Where the clips' players live; a new one once it is stuck.
    std::shared_ptr<SoundThread> m_home;
};

} // namespace tarvolin
