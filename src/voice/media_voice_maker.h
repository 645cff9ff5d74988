// Makes the voice engine over the rooms of a media factory: what the app hands the shell once a
// media client is there.
#pragma once

#include "state/voice_engine.h"
#include "voice/media_room.h"

#include <QPointer>

#include <memory>

class VoiceKeysHook;

class MediaVoiceMaker : public VoiceEngineMaker
{
public:
    // The engines hand their watched keys to `keys` when there is one.
    explicit MediaVoiceMaker(std::shared_ptr<MediaRoomFactory> media, VoiceKeysHook *keys = nullptr);

    std::unique_ptr<VoiceEngine> make(Api &api, Gateway &gateway, Preferences &preferences,
                                      Sounds &sounds) override;

private:
    std::shared_ptr<MediaRoomFactory> m_media;
    QPointer<VoiceKeysHook> m_keys;
};
