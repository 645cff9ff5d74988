// Makes the voice engine over the rooms of a media factory: what the app hands the shell once a
// media client is there.
#pragma once

#include "state/voice_engine.h"
#include "voice/media_room.h"

#include <memory>
#include <utility>

namespace tarvolin {

class MediaVoiceMaker : public VoiceEngineMaker
{
public:
    explicit MediaVoiceMaker(std::shared_ptr<MediaRoomFactory> media) : m_media(std::move(media)) {}

    std::unique_ptr<VoiceEngine> make(Api &api, Gateway &gateway, Preferences &preferences,
                                      Sounds &sounds) override;

private:
    std::shared_ptr<MediaRoomFactory> m_media;
};

} // namespace tarvolin
