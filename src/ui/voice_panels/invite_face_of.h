// The face of an invite link's card from the code's preview so far: the chat's painted card and
// the card widget show the same.
#pragma once

#include "ui/actions/invite_face.h"
#include "ui/voice_panels/invite_previews.h"

namespace tarvolin {

class L10n;
class Workspace;

InviteFace inviteFaceOf(const Workspace &workspace, const QString &code, const InvitePreviews::Result &result,
                        const L10n &l10n);

} // namespace tarvolin
