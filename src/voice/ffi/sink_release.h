// Letting a speaker's sink go. Qt's PulseAudio sink runs the event loop in its destructor, where a
// pull it queued itself would still run on the stream it just closed; stopped first, the queued
// pulls find it stopped, and it is deleted later from a clean stack.
#pragma once

#include <QAudioSink>

#include <memory>

namespace tarvolin {

inline void letSinkGo(std::unique_ptr<QAudioSink> sink)
{
    if (!sink)
        return;
    sink->stop();
    sink.release()->deleteLater();
}

} // namespace tarvolin
