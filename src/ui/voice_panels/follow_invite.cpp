/*
 * Runs the whole way from an invite code to its voice channel as one coroutine. It looks up the
 * preview if none was given, opens or joins the server, and hands the channel to enter(), which
 * decides whether to show the room, join it or explain in a toast why not.
 */
#include "ui/voice_panels/follow_invite.h"

#include "ui/common/explain.h"
#include "ui/common/toast.h"
#include "ui/common/ui_logging.h"
#include "ui/sidebars/open_voice_room.h"

#include "api/errors.h"
#include "l10n/l10n.h"
#include "state/store/calls.h"
#include "state/store/place.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"

#include <QPointer>
#include <QWidget>

namespace tarvolin {

namespace {

// Enters the invite's voice channel once its server is open.
void enter(QWidget *context, Workspace &workspace, VoiceEngine *voice, const QString &target)
{
    const L10n &l10n = L10n::of();
    const Channel *channel = workspace.servers().channelIn(target);
    if (!channel) {
        toast(context, l10n.channelIsClosed());
        return;
    }
    // Tested before the limit: someone already in a full channel must still be able to open its
    // room.
    if (voice && voice->channelId() == target) {
        openVoiceRoom(workspace, voice, target, {});
        return;
    }
    // A limit of 0 means none; with a limit of 5, five people present already turn the next one
    // away.
    if (channel->voiceLimit > 0 && workspace.calls().voiceIn(target).size() >= channel->voiceLimit) {
        toast(context, l10n.channelIsFull());
        return;
    }
    openVoiceRoom(workspace, voice, target, {}, true);
}

} // namespace

QCoro::Task<> followInvite(QWidget *context, Workspace &workspace, VoiceEngine *voice, QString code,
                           std::optional<InvitePreview> found)
{
    // Window, workspace and engine can go away while the coroutine waits, so the guards are taken
    // before the first co_await and checked after each.
    QPointer<QWidget> self(context);
    QPointer<Workspace> store(&workspace);
    QPointer<VoiceEngine> engine(voice);
    std::exception_ptr failure;
    try {
        if (!found) {
            found = co_await workspace.admin().previewInvite(code);
            if (!store || store->isDisposed())
                co_return;
        }
        const InvitePreview preview = *found;
        std::optional<QString> target = preview.channelId;
        if (workspace.servers().guildView(preview.guildId)) {
            workspace.place().openGuild(preview.guildId);
        } else {
            // The answer to the join replaces the channel named by the preview.
            target = co_await workspace.admin().join(code);
            if (!store || store->isDisposed())
                co_return;
        }
        // An invite that names no channel ends here, with the server opened or joined.
        if (!target || !self)
            co_return;
        enter(self, workspace, engine.data(), *target);
    } catch (const Cancelled &) {
        // Being cancelled is no failure: no log line and no toast.
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    qCWarning(lcUi).noquote() << "invite: follow failed:" << failureKind(failure);
    if (self)
        toast(self, explain(L10n::of(), failure));
}

} // namespace tarvolin
