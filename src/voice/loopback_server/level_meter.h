// Hears one forwarded audio track on the server: decodes a copy of its RTP and tells whether
// its participant is speaking, from the loudness of each 100 ms.
#pragma once

#include <gst/gst.h>

#include <QList>
#include <QObject>

namespace tarvolin {

class LevelMeter : public QObject
{
    Q_OBJECT

public:
    // Speaking from this loudness on (dB of full scale).
    static constexpr double kSpeakingDb = -45.0;
    // Quiet windows of 100 ms after which speaking has stopped.
    static constexpr int kQuietWindows = 4;

    // Reads from `tee`; its branch lives in `pipeline`, which must outlive it.
    LevelMeter(GstElement *pipeline, GstElement *tee, QObject *parent = nullptr);
    ~LevelMeter() override;

    bool isSpeaking() const { return m_speaking; }
    // Takes the pipeline's message if it is this meter's; false when it is not.
    bool take(GstMessage *message);

Q_SIGNALS:
    void speakingChanged(bool speaking);

private:
    GstElement *m_pipeline;
    QList<GstElement *> m_elements;   // from the queue to the sink
    GstElement *m_level;
    bool m_speaking = false;
    int m_quiet = 0;
};

} // namespace tarvolin
