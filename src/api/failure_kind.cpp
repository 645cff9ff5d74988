/*
 * Turns a stored exception into a short phrase by rethrowing it and letting the catch clauses sort
 * it by type; only a status number or a validation code is taken from the exception itself.
 */
#include "api/failure_kind.h"

#include "api/api_error.h"
#include "api/errors.h"

namespace tarvolin {

QString failureKind(std::exception_ptr failure)
{
    try {
        // Rethrowing a null pointer is undefined, so null skips to "failed" below.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return QStringLiteral("status %1").arg(error.status());
    } catch (const TimeoutError &) {
        return QStringLiteral("timed out");
    } catch (const TransportError &) {
        return QStringLiteral("no connection");
    } catch (const FormatError &) {
        return QStringLiteral("unreadable answer");
    } catch (const Cancelled &) {
        return QStringLiteral("cancelled");
    } catch (const ValidationError &error) {
        return QStringLiteral("not sent: ") + QString::fromStdString(error.code());
    } catch (...) {
    }
    return QStringLiteral("failed");
}

} // namespace tarvolin
