// A one-time signal that coroutines await: closed until open() is called, then open for good.
#pragma once

#include <QObject>

#include <QCoroSignal>

namespace tarvolin {

class Latch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isOpen() const { return m_open; }
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }

    // Resumes at once when already open.
    QCoro::Task<> wait()
    {
        if (!m_open)
            co_await qCoro(this, &Latch::opened);
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

} // namespace tarvolin
