// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so that the program ends through
// its orderly quit instead of dying with the edits still waiting on timers. A second signal of
// either kind ends the program at once.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <signal.h>
#include <memory>

namespace tarvolin {

class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // One per process: it takes over the two signals until it goes.
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void received(int signal);

private:
    void onReadable();

    std::array<int, 2> m_pipe{-1, -1};   // written by the handler, read on the event loop
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previousTerm{};
    struct sigaction m_previousInt{};
};

} // namespace tarvolin
