// A run of GStreamer elements joined one after another inside a pipeline that is already playing.
#pragma once

#include <gst/gst.h>

#include <QList>

namespace tarvolin {

// Adds the elements to `pipeline`, links each to the next and starts them with it.
inline void addChain(GstElement *pipeline, const QList<GstElement *> &chain)
{
    for (GstElement *element : chain)
        gst_bin_add(GST_BIN(pipeline), element);
    for (qsizetype i = 1; i < chain.size(); ++i)
        gst_element_link(chain[i - 1], chain[i]);
    for (GstElement *element : chain)
        gst_element_sync_state_with_parent(element);
}

} // namespace tarvolin
