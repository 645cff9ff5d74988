/*
 * Swaps the TZ environment variable and calls tzset after each change, so that the C library takes
 * up the new zone at once.
 */
#include "support/scoped_time_zone.h"

#include <QtGlobal>

#include <ctime>

namespace tarvolin {

ScopedTimeZone::ScopedTimeZone(const QByteArray &zone)
    : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_earlier(qgetenv("TZ"))
{
    change(zone);
}

ScopedTimeZone::~ScopedTimeZone()
{
    // An unset TZ differs from an empty one, so it is removed again, not set to nothing.
    if (m_hadZone)
        qputenv("TZ", m_earlier);
    else
        qunsetenv("TZ");
    tzset();
}

void ScopedTimeZone::change(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace tarvolin
