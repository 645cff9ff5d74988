// Sets the process's time zone for one test and puts the earlier one back when it ends, so a
// zone set by one test never moves the local times of the tests after it in the same process.
#pragma once

#include <QByteArray>

namespace tarvolin {

class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray &zone);
    ~ScopedTimeZone();

    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

    // Moves the process to another zone while the guard holds the first one.
    void change(const QByteArray &zone);

private:
    bool m_hadZone;
    QByteArray m_earlier;
};

} // namespace tarvolin
