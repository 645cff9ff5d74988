// The platform's audio player for the clip player: Qt Multimedia's media player into the default
// output device. It sits above the core because Qt Multimedia brings Qt Gui along.
#pragma once

#include "state/clips.h"

#include <memory>

class MediaAudio : public AudioOutput
{
public:
    std::unique_ptr<AudioClip> make() override;
};
