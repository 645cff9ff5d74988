/*
 * Passes a signal from its handler to the event loop through a socket pair. onSignal writes the
 * signal's number as one byte, the notifier wakes onReadable, and that emits received once for
 * each byte. The write end is a global because a handler is given no object; -1 there means no
 * instance holds the signals.
 */
#include "app/quit_signals.h"

#include "app/app_logging.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tarvolin {

namespace {

// The handler may only do what is safe inside a signal: write to the pipe and reset itself.
volatile sig_atomic_t g_writeEnd = -1;

void onSignal(int signal)
{
    const int saved = errno;
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    // Reset before the write, so a second signal ends the process even if the event loop is
    // blocked.
    sigaction(SIGTERM, &fallback, nullptr);
    sigaction(SIGINT, &fallback, nullptr);
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    if (g_writeEnd != -1)
        throw std::logic_error("quit signals: one per process");
    // Non-blocking, so that a full buffer cannot hang the handler and onReadable's loop ends once
    // the bytes are read.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_pipe.data()) != 0)
        throw std::runtime_error("quit signals: no socket pair");
    g_writeEnd = m_pipe[0];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitSignals::onReadable);

    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_previousTerm);
    sigaction(SIGINT, &action, &m_previousInt);
}

QuitSignals::~QuitSignals()
{
    // The earlier actions come back before the pipe closes, or a late signal would write to a
    // closed descriptor.
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    sigaction(SIGINT, &m_previousInt, nullptr);
    g_writeEnd = -1;
    m_notifier.reset();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void QuitSignals::onReadable()
{
    unsigned char byte = 0;
    while (::read(m_pipe[1], &byte, 1) == 1) {
        qCInfo(lcApp) << "signal" << int(byte) << "received: quitting";
        Q_EMIT received(int(byte));
    }
}

} // namespace tarvolin
