// A stage that the audio processing runs on every captured frame after its own processing, on
// its audio thread; plain C++, since it crosses from the host program into the media module.
#pragma once

namespace tarvolin {

class CaptureProcessing
{
public:
    virtual ~CaptureProcessing() = default;

    // Capture processing is set up for `sampleRate` and `channels`.
    virtual void initialize(int sampleRate, int channels) = 0;
    // One frame of `frames` samples per channel in the 16-bit range, changed in place.
    virtual void process(int bands, int frames, int bufferSize, float *samples) = 0;
    // The capture rate changed.
    virtual void reset(int sampleRate) = 0;
    // The audio processing lets go of the stage.
    virtual void release() = 0;
};

} // namespace tarvolin
