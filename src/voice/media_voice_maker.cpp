/*
 * Builds a voice engine over the shared media factory and connects it to the host's services
 * before handing it over. Optional services are wired in here, so the caller receives an engine
 * that is ready to use.
 */
#include "voice/media_voice_maker.h"

#include "state/keys/voice_keys_hook.h"
#include "voice/loopback.h"
#include "voice/voice.h"
#include "voice/voice_key_handler.h"

#include <utility>

namespace tarvolin {

MediaVoiceMaker::MediaVoiceMaker(std::shared_ptr<MediaRoomFactory> media, std::shared_ptr<const Denoise> denoise,
                                 VoiceKeysHook *keys, std::shared_ptr<MicHost> mic,
                                 std::shared_ptr<LoopbackRelay> relay)
    : m_media(std::move(media)), m_denoise(std::move(denoise)), m_keys(keys), m_mic(std::move(mic)),
      m_relay(std::move(relay))
{
}

std::unique_ptr<VoiceEngine> MediaVoiceMaker::make(Api &api, Gateway &gateway,
                                                   Preferences &preferences, Sounds &sounds)
{
    auto voice = std::make_unique<Voice>(api, gateway, preferences, sounds, m_media);
    if (m_denoise)
        voice->setDenoise(m_denoise);
    // These are raw pointers, so the engine takes no share in either object: the shared pointers
    // held by the maker keep them alive.
    voice->microphone().host = m_mic.get();
    voice->microphone().loopbackRelay = m_relay.get();
    auto *handler = new VoiceKeyHandler(*voice, {}, {}, voice.get());
    // A QPointer reads as null once the hook is destroyed, and the engine then goes without
    // watched keys.
    if (m_keys) {
        voice->watchKeys(*m_keys);
        handler->hear(*m_keys);
    }
    return voice;
}

} // namespace tarvolin
