// Keeps the media stack's own complaints off the console. Without a sound server Qt Multimedia
// warns once at start and again for every player; the first of those is said once, under our
// sounds category, and the rest are dropped. Everything else goes on to the handler before.
#pragma once

#include <QtGlobal>

namespace tarvolin {

class MediaConsole
{
public:
    // Holds the process's message handler while it lives; while another one holds it, this one
    // does nothing.
    MediaConsole();
    ~MediaConsole();

    MediaConsole(const MediaConsole &) = delete;
    MediaConsole &operator=(const MediaConsole &) = delete;

private:
    QtMessageHandler m_previous = nullptr;
    bool m_holds = false;
};

} // namespace tarvolin
