// Makes the voice engine over the rooms of a media factory: what the app hands the shell once a
// media client is there.
#pragma once

#include "state/store/voice_engine.h"
#include "voice/media_room.h"

#include <QPointer>

#include <memory>

namespace tarvolin {

class Denoise;
class LoopbackRelay;
class MicHost;
class VoiceKeysHook;

class MediaVoiceMaker : public VoiceEngineMaker
{
public:
    // With `denoise`, the engine keeps the host's capture denoiser configured; the engines hand
    // their watched keys to `keys`, ask `mic` about the microphone and meet for the microphone
    // check's loop-back on `relay`, when there are those.
    explicit MediaVoiceMaker(std::shared_ptr<MediaRoomFactory> media,
                             std::shared_ptr<const Denoise> denoise = nullptr, VoiceKeysHook *keys = nullptr,
                             std::shared_ptr<MicHost> mic = nullptr,
                             std::shared_ptr<LoopbackRelay> relay = nullptr);

    std::unique_ptr<VoiceEngine> make(Api &api, Gateway &gateway, Preferences &preferences,
                                      Sounds &sounds) override;

private:
    std::shared_ptr<MediaRoomFactory> m_media;
    std::shared_ptr<const Denoise> m_denoise;
    QPointer<VoiceKeysHook> m_keys;
    std::shared_ptr<MicHost> m_mic;   // outlives the engines it is handed to
    std::shared_ptr<LoopbackRelay> m_relay;   // the same
};

} // namespace tarvolin
