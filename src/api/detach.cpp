#include "api/detach.h"

#include "api/errors.h"
#include "api/logging.h"

namespace tarvolin {

void detail::reportFailure(const QString &what, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled &) {
        // Its owner no longer wants it; nothing failed.
    } catch (const std::exception &error) {
        qCWarning(lcTasks).noquote() << what << "failed:" << error.what();
    } catch (...) {
        qCWarning(lcTasks).noquote() << what << "failed with an unknown error";
    }
}

} // namespace tarvolin
