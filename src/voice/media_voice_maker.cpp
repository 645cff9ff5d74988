#include "voice/media_voice_maker.h"

#include "voice/voice.h"

#include "state/voice_keys_hook.h"

#include <utility>

MediaVoiceMaker::MediaVoiceMaker(std::shared_ptr<MediaRoomFactory> media, VoiceKeysHook *keys)
    : m_media(std::move(media)), m_keys(keys)
{
}

std::unique_ptr<VoiceEngine> MediaVoiceMaker::make(Api &api, Gateway &gateway,
                                                   Preferences &preferences, Sounds &sounds)
{
    auto voice = std::make_unique<Voice>(api, gateway, preferences, sounds, m_media);
    if (m_keys)
        voice->watchKeys(*m_keys);
    return voice;
}
