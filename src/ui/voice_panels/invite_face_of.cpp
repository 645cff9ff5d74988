/*
 * Turns a preview result into the texts and pictures an invite card shows. The result's state
 * decides first: loading and dead return early with fixed words, and a live result goes on to read
 * the preview. It keeps nothing and starts no lookup, so a caller runs it again when the preview
 * or the membership changes.
 */
#include "ui/voice_panels/invite_face_of.h"

#include "l10n/l10n.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

namespace tarvolin {

InviteFace inviteFaceOf(const Workspace &workspace, const QString &code, const InvitePreviews::Result &result,
                        const L10n &l10n)
{
    InviteFace face{.code = code};
    switch (result.state) {
    case InvitePreviews::State::Loading:
        face.header = l10n.inviteHeader().toUpper();
        return face;
    case InvitePreviews::State::Dead:
        face.state = InviteFace::State::Dead;
        face.header = l10n.inviteHeader().toUpper();
        face.title = l10n.inviteNoLongerWorks();
        face.detail = l10n.askForNewLink();
        return face;
    case InvitePreviews::State::Live:
        break;
    }
    // Needs a live result to carry a preview; `InvitePreviews` stores the two together.
    const InvitePreview &preview = *result.preview;
    // Membership changes the button's words alone; the click follows the same invite.
    const bool member = workspace.servers().guildView(preview.guildId) != nullptr;
    const QString members = l10n.roleCount(int(preview.memberCount));
    face.state = InviteFace::State::Live;
    face.voice = preview.channelId.has_value();
    face.serverName = preview.guildName;
    face.picture = preview.guildIconUrl.value_or(QString());
    if (face.voice) {
        face.header = l10n.invitedToVoiceChannel().toUpper();
        face.title = preview.channelName.value_or(QString());
        // The dot is left open for what follows. With people in the channel, "Oak ·" is followed
        // by their faces and the count; with none, the member count is joined on here.
        face.detail = preview.guildName + QStringLiteral(" ·");
        const qint64 count = preview.channelCount.value_or(0);
        if (count > 0) {
            face.faces = preview.channelAvatarUrls;
            face.count = l10n.inTheChannel(QString::number(count));
        } else {
            face.detail += u' ' + members;
        }
        face.button = member ? l10n.joinVoice() : l10n.joinAndEnter();
    } else {
        face.header = l10n.invitedToServer().toUpper();
        face.title = preview.guildName;
        face.detail = members;
        face.button = member ? l10n.openServer() : l10n.join();
    }
    return face;
}

} // namespace tarvolin
