// Names what came out of a task, so that tables of cases can compare one word.
#pragma once

#include "support/async.h"

#include "api/api_error.h"
#include "api/errors.h"

#include <ostream>

namespace tarvolin {

enum class Outcome { Ok, Refused, Malformed, TimedOut, Unreachable };

inline void PrintTo(Outcome outcome, std::ostream *out)
{
    static const char *const names[] = {"Ok", "Refused", "Malformed", "TimedOut", "Unreachable"};
    *out << names[static_cast<int>(outcome)];
}

// Ok, or the kind of failure: ApiError, FormatError, TimeoutError or TransportError.
template<typename T>
Outcome outcomeOf(QCoro::Task<T> task, int timeoutMs = patienceMs)
{
    try {
        runTask(std::move(task), timeoutMs);
        return Outcome::Ok;
    } catch (const ApiError &) {
        return Outcome::Refused;
    } catch (const FormatError &) {
        return Outcome::Malformed;
    } catch (const TimeoutError &) {
        return Outcome::TimedOut;
    } catch (const TransportError &) {
        return Outcome::Unreachable;
    }
}

} // namespace tarvolin
