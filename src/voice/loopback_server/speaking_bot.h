// A participant of the media server's own: it publishes one microphone track that says a phrase
// now and then, and tells when it speaks. The dev server seats them in its voice rooms.
#pragma once

#include "voice/loopback_server/bot_phrases.h"
#include "voice/loopback_server/participant_media.h"

#include "voice/loopback_server/signal.pb.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>

namespace tarvolin {

class SpeakingBot : public QObject
{
    Q_OBJECT

public:
    // Adds its branch to `pipeline`, which must outlive it.
    SpeakingBot(GstElement *pipeline, std::shared_ptr<const BotPhrases> phrases,
                media_signal::ParticipantInfo info, QString trackSid, QObject *parent = nullptr);
    ~SpeakingBot() override;

    const media_signal::ParticipantInfo &info() const { return m_info; }
    const ParticipantMedia::Source &source() const { return m_source; }
    bool isSpeaking() const { return m_clip >= 0; }

Q_SIGNALS:
    void speakingChanged(bool speaking);

private:
    // Pushes the next 20 ms: of the phrase being said, or of silence.
    void pushFrame();

    GstElement *m_pipeline;
    QList<GstElement *> m_elements;   // from the source to the tee, in the pipeline
    GstElement *m_appsrc;
    std::shared_ptr<const BotPhrases> m_phrases;
    media_signal::ParticipantInfo m_info;
    ParticipantMedia::Source m_source;
    QTimer m_clock;
    int m_clip = -1;            // the phrase being said, or -1
    qsizetype m_offset = 0;     // into it, in bytes
    int m_silentFrames = 0;     // before the next phrase
};

} // namespace tarvolin
