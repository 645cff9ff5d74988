/*
 * Keeps one result per invite code and shares it among all who ask. The first ask stores a loading
 * entry and starts the lookup; its end either replaces the entry with a live or dead one, or
 * removes it. The map is changed before a signal goes out, because listeners ask again from their
 * slots.
 */
#include "ui/voice_panels/invite_previews.h"

#include "ui/common/ui_logging.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "api/failure_kind.h"
#include "state/store/server_admin.h"
#include "state/store/workspace.h"

#include <QCoroTask>
#include <QPointer>

namespace tarvolin {

namespace {

constexpr int kRequestTimeout = 408;
constexpr int kTooManyRequests = 429;

// Turns an exception into a value, so that `done` is called after success and failure alike. It is
// called outside the try block, so nothing it throws is taken for a failed lookup.
QCoro::Task<> lookUp(Workspace &workspace, QString code, std::function<void(std::optional<InvitePreview>, std::exception_ptr)> done)
{
    std::optional<InvitePreview> preview;
    std::exception_ptr failure;
    try {
        preview = co_await workspace.admin().previewInvite(code);
    } catch (...) {
        failure = std::current_exception();
    }
    done(std::move(preview), failure);
}

} // namespace

InvitePreviews &InvitePreviews::shared()
{
    static InvitePreviews previews;
    return previews;
}

bool InvitePreviews::isDefinite(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &refused) {
        const int status = refused.status();
        // For example, 404 is definite, while 408, 429 and 500 are worth another try.
        return status >= 400 && status < 500 && status != kRequestTimeout && status != kTooManyRequests;
    } catch (const FormatError &) {
        return true;
    } catch (...) {
        return false;
    }
}

InvitePreviews::Result InvitePreviews::ask(Workspace &workspace, const QString &code)
{
    const auto kept = m_results.constFind(code);
    if (kept != m_results.cend())
        return *kept;
    // Stored before the lookup starts, so that further asks for the code find it and start no
    // second one.
    m_results.insert(code, {});
    look(workspace, code);
    return {};
}

void InvitePreviews::look(Workspace &workspace, QString code)
{
    QPointer self(this);
    auto done = [self, code](std::optional<InvitePreview> preview, std::exception_ptr failure) {
        if (!self)
            return;
        if (preview) {
            self->m_results.insert(code, {State::Live, std::move(preview)});
            Q_EMIT self->settled(code);
        } else if (failure && isDefinite(failure)) {
            self->m_results.insert(code, {State::Dead, std::nullopt});
            Q_EMIT self->settled(code);
        } else {
            qCDebug(lcUi).noquote() << "invite preview failed for now:" << failureKind(failure);
            // With the loading entry left in place, later asks would find it and never look again.
            self->m_results.remove(code);
            Q_EMIT self->failedForNow(code);
        }
    };
    workspace.tasks().start([&workspace, code, done] { return lookUp(workspace, code, done); },
                            QStringLiteral("invite: preview"));
}

} // namespace tarvolin
