/*
 * Adds a branch to a tee that decodes Opus and measures its loudness, and turns the measurements
 * into a speaking flag. The level element posts its results on the pipeline's bus; whoever reads
 * the bus offers the messages to take(), which emits speakingChanged only when the flag flips.
 */
#include "voice/loopback_server/level_meter.h"

#include "voice/loopback_server/gst_chain.h"

namespace tarvolin {

LevelMeter::LevelMeter(GstElement *pipeline, GstElement *tee, QObject *parent)
    : QObject(parent), m_pipeline(pipeline)
{
    // The destructor still needs the pipeline to take the elements out again.
    gst_object_ref(m_pipeline);
    m_level = gst_element_factory_make("level", nullptr);
    g_object_set(m_level, "interval", guint64(100 * GST_MSECOND), "post-messages", TRUE, nullptr);
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    // Buffers are dropped as they come, without waiting for the clock, and the sink does not hold
    // up a state change waiting for its first buffer.
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    m_elements = {gst_element_factory_make("queue", nullptr),
                  gst_element_factory_make("rtpopusdepay", nullptr),
                  gst_element_factory_make("opusdec", nullptr),
                  gst_element_factory_make("audioconvert", nullptr), m_level, sink};
    addChain(m_pipeline, m_elements);
    GstPad *from = gst_element_request_pad_simple(tee, "src_%u");
    GstPad *to = gst_element_get_static_pad(m_elements.first(), "sink");
    gst_pad_link(from, to);
    gst_object_unref(to);
    gst_object_unref(from);
}

LevelMeter::~LevelMeter()
{
    for (GstElement *element : std::as_const(m_elements)) {
        gst_element_set_state(element, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(m_pipeline), element);
    }
    gst_object_unref(m_pipeline);
}

bool LevelMeter::take(GstMessage *message)
{
    if (GST_MESSAGE_SRC(message) != GST_OBJECT(m_level))
        return false;
    const GstStructure *levels = gst_message_get_structure(message);
    const GValue *rms = levels ? gst_structure_get_value(levels, "rms") : nullptr;
    if (!rms)
        return true;
    // Far below the threshold, so a message without a value counts as quiet.
    double db = -200;
    if (GST_VALUE_HOLDS_ARRAY(rms) && gst_value_array_get_size(rms) > 0) {
        db = g_value_get_double(gst_value_array_get_value(rms, 0));
    } else {
        // This GStreamer still posts the older boxed array.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        if (G_VALUE_TYPE(rms) == g_value_array_get_type()) {
            const auto *values = static_cast<const GValueArray *>(g_value_get_boxed(rms));
            if (values && values->n_values > 0)
                db = g_value_get_double(&values->values[0]);
        }
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    const bool loud = db > kSpeakingDb;
    // Speech starts with one loud window but ends late: with kQuietWindows at 4, three quiet
    // windows keep the flag set and the fourth clears it, so short pauses do not make it flicker.
    m_quiet = loud ? 0 : m_quiet + 1;
    const bool speaking = loud || (m_speaking && m_quiet < kQuietWindows);
    if (speaking != m_speaking) {
        m_speaking = speaking;
        Q_EMIT speakingChanged(speaking);
    }
    return true;
}

} // namespace tarvolin
