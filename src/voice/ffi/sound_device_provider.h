// Keeps GStreamer's PulseAudio device provider out of the process's device monitors. Qt
// Multimedia's GStreamer side watches every device of the system to list the cameras, and lets
// go twice of each sound device that goes away: GLib complained on the UI thread, and a device
// already freed was touched. The sound devices come from Qt's own PulseAudio side, so the
// provider is not needed. Called before the first use of Qt Multimedia in the process.
#pragma once

#include <gst/gst.h>

namespace tarvolin {

inline void keepSoundDevicesOutOfDeviceMonitors()
{
    static const bool done = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        GstPluginFeature *provider =
            gst_registry_lookup_feature(gst_registry_get(), "pulsedeviceprovider");
        if (!provider)
            return false;
        gst_plugin_feature_set_rank(provider, GST_RANK_NONE);
        gst_object_unref(provider);
        return true;
    }();
    (void)done;
}

} // namespace tarvolin
