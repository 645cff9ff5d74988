/*
 * Plays randomly chosen phrases into the pipeline as a participant's microphone track. A 20 ms
 * timer drives pushFrame(), which pushes one frame of PCM per tick, either silence or the next
 * piece of a clip. The chain built in the constructor encodes it to Opus RTP and ends in a tee,
 * which m_source describes for subscriptions. speakingChanged() comes straight from the start and
 * end of a clip, with no level measured.
 */
#include "voice/loopback_server/speaking_bot.h"

#include "voice/loopback_server/gst_chain.h"

#include <QRandomGenerator>

#include <gst/app/gstappsrc.h>

namespace tarvolin {

namespace {

constexpr int kFrameMs = 20;
// Between phrases: two to seven seconds.
constexpr int kMinSilentFrames = 2000 / kFrameMs;
constexpr int kMaxSilentFrames = 7000 / kFrameMs;

} // namespace

SpeakingBot::SpeakingBot(GstElement *pipeline, std::shared_ptr<const BotPhrases> phrases,
                         media_signal::ParticipantInfo info, QString trackSid, QObject *parent)
    : QObject(parent), m_pipeline(pipeline), m_phrases(std::move(phrases)), m_info(std::move(info))
{
    // The bot's own reference keeps the pipeline valid until the destructor has removed the
    // elements from it.
    gst_object_ref(m_pipeline);
    // Added to the pipeline itself, not inside a bin, so that subscriptions link to the tee.
    m_appsrc = gst_element_factory_make("appsrc", nullptr);
    GstCaps *caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                        G_TYPE_STRING, "interleaved", "channels", G_TYPE_INT, 1,
                                        "rate", G_TYPE_INT, m_phrases->sampleRate, nullptr);
    // With do-timestamp the source stamps each buffer as it arrives, which is why pushFrame() sets
    // no times.
    g_object_set(m_appsrc, "is-live", TRUE, "do-timestamp", TRUE, "format", GST_FORMAT_TIME,
                 "caps", caps, nullptr);
    gst_caps_unref(caps);
    GstElement *pay = gst_element_factory_make("rtpopuspay", nullptr);
    g_object_set(pay, "pt", 111, nullptr);
    GstElement *tee = gst_element_factory_make("tee", nullptr);
    // Without this the tee reports an error while nobody is subscribed, and the flow from the
    // source stops.
    g_object_set(tee, "allow-not-linked", TRUE, nullptr);
    m_elements = {m_appsrc, gst_element_factory_make("audioconvert", nullptr),
                  gst_element_factory_make("audioresample", nullptr),
                  gst_element_factory_make("opusenc", nullptr), pay, tee};
    addChain(m_pipeline, m_elements);
    // The payload number must match the "pt" set on the payloader. The clock rate is 48000 for
    // Opus in RTP, whatever the sample rate of the phrases.
    m_source = {QString::fromStdString(m_info.sid()) + u'|' + trackSid, trackSid, tee,
                QStringLiteral("application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,"
                               "payload=111,encoding-params=(string)2")};

    media_signal::TrackInfo *track = m_info.add_tracks();
    track->set_sid(trackSid.toStdString());
    track->set_type(media_signal::AUDIO);
    track->set_source(media_signal::MICROPHONE);
    track->set_mime_type("audio/opus");
    track->set_name("microphone");
    m_info.set_is_publisher(true);

    // The first pause is 0 to 99 frames, so under two seconds and shorter than the later ones.
    m_silentFrames = QRandomGenerator::global()->bounded(kMinSilentFrames);
    m_clock.setTimerType(Qt::PreciseTimer);
    m_clock.setInterval(kFrameMs);
    connect(&m_clock, &QTimer::timeout, this, &SpeakingBot::pushFrame);
    m_clock.start();
}

SpeakingBot::~SpeakingBot()
{
    for (GstElement *element : std::as_const(m_elements)) {
        // An element must be in the NULL state before its last reference goes, and removing it
        // from the bin may drop that one.
        gst_element_set_state(element, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(m_pipeline), element);
    }
    gst_object_unref(m_pipeline);
}

void SpeakingBot::pushFrame()
{
    // Two bytes per mono sample: at 48000 Hz a frame is 48000 * 20 / 1000 * 2 = 1920 bytes.
    const qsizetype frameBytes = qsizetype(m_phrases->sampleRate) * kFrameMs / 1000 * 2;
    // The pause counts down only while no clip plays. With 100 silent frames left, 100 ticks send
    // silence and the next one starts a clip; without clips the bot stays silent.
    if (m_clip < 0 && m_silentFrames-- <= 0 && !m_phrases->clips.isEmpty()) {
        m_clip = int(QRandomGenerator::global()->bounded(qsizetype(m_phrases->clips.size())));
        m_offset = 0;
        Q_EMIT speakingChanged(true);
    }
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(frameBytes), nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    // Zeroed first, so a clip's last piece is padded with silence: of a 2000 byte clip in 1920
    // byte frames, the second frame holds 80 bytes of sound and 1840 of zeros.
    std::fill_n(map.data, frameBytes, 0);
    if (m_clip >= 0) {
        const QByteArray &clip = m_phrases->clips.at(m_clip);
        const qsizetype count = std::min(frameBytes, clip.size() - m_offset);
        std::copy_n(clip.constData() + m_offset, count, map.data);
        m_offset += count;
        if (m_offset >= clip.size()) {
            m_clip = -1;
            // The upper bound is exclusive: 100 to 349 frames, or 2 to 6.98 seconds.
            m_silentFrames = int(QRandomGenerator::global()->bounded(kMinSilentFrames, kMaxSilentFrames));
            Q_EMIT speakingChanged(false);
        }
    }
    gst_buffer_unmap(buffer, &map);
    // The push takes ownership of the buffer, so it is not released here.
    gst_app_src_push_buffer(GST_APP_SRC(m_appsrc), buffer);
}

} // namespace tarvolin
