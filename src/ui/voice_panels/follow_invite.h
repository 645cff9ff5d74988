// Following an invite code: join the server or open it when already a member, then enter the
// voice channel the invite names. Failures become a toast while `context` is there.
#pragma once

#include "api/models/invite_preview.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace tarvolin {

class VoiceEngine;
class Workspace;

// Never fails. `found` is a preview already at hand; without it the code is looked up first.
QCoro::Task<> followInvite(QWidget *context, Workspace &workspace, VoiceEngine *voice, QString code,
                           std::optional<InvitePreview> found = std::nullopt);

} // namespace tarvolin
