// Makes the voice engine over the rooms of a media factory: what the app hands the shell once a
// media client is there.
#pragma once

#include "state/voice_engine.h"
#include "voice/media_room.h"

#include <memory>
#include <utility>

class Denoise;

namespace tarvolin {

class MediaVoiceMaker : public VoiceEngineMaker
{
public:
    // With `denoise`, the engine keeps the host's capture denoiser configured.
    explicit MediaVoiceMaker(std::shared_ptr<MediaRoomFactory> media, std::shared_ptr<const Denoise> denoise = nullptr)
        : m_media(std::move(media)), m_denoise(std::move(denoise))
    {
    }

    std::unique_ptr<VoiceEngine> make(Api &api, Gateway &gateway, Preferences &preferences,
                                      Sounds &sounds) override;

private:
    std::shared_ptr<MediaRoomFactory> m_media;
    std::shared_ptr<const Denoise> m_denoise;
};

} // namespace tarvolin
