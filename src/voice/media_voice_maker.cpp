#include "voice/media_voice_maker.h"

#include "voice/voice.h"

namespace tarvolin {

std::unique_ptr<VoiceEngine> MediaVoiceMaker::make(Api &api, Gateway &gateway,
                                                   Preferences &preferences, Sounds &sounds)
{
    auto voice = std::make_unique<Voice>(api, gateway, preferences, sounds, m_media);
    if (m_denoise)
        voice->setDenoise(m_denoise);
    return voice;
}

} // namespace tarvolin
