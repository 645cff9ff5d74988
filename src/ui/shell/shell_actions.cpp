#include "ui/shell/shell_actions.h"

#include "ui/quick_switcher/open_switcher.h"
#include "ui/settings/notify_dialog.h"
#include "ui/shell/shell.h"
#include "ui/voice_panels/follow_invite.h"
#include "ui/voice_panels/voice_invite_dialog.h"
#include "ui/voice/volume_slider.h"

#include "state/preferences.h"
#include "state/workspace.h"

#include <QCursor>
#include <QPointer>

namespace tarvolin {

ShellActions::ShellActions(Shell &shell) : m_shell(shell) {}

void ShellActions::openNotify(QWidget *context, const QString &name, const QString &targetId, bool inherits)
{
    m_tasks.start([&] { return tarvolin::openNotify(context, m_shell.workspace(), name, targetId, inherits); },
                  QStringLiteral("shell: notification settings"));
}

void ShellActions::openSwitcher(QWidget *context)
{
    m_switcherOpen.run(
        [this, context] {
            return tarvolin::openSwitcher(context, m_shell.workspace(), [shell = QPointer(&m_shell)] {
                if (shell)
                    shell->opened();
            });
        },
        QStringLiteral("shell: switcher"));
}

void ShellActions::openVoiceInvite(QWidget *context, const QString &guildId, const Channel &channel)
{
    m_tasks.start([&] { return tarvolin::openVoiceInvite(context, m_shell.workspace(), guildId, channel, this); },
                  QStringLiteral("shell: voice invite"));
}

void ShellActions::copyLink(QWidget *context, const QString &guildId, const QString &channelId)
{
    m_tasks.start([&] { return copyChannelLink(context, m_shell.workspace(), guildId, channelId); },
                  QStringLiteral("shell: channel link"));
}

void ShellActions::followInvite(QWidget *context, const QString &code)
{
    m_tasks.start([&] { return tarvolin::followInvite(context, m_shell.workspace(), m_shell.voice(), code); },
                  QStringLiteral("shell: follow invite"));
}

bool ShellActions::canSetVolume() const
{
    return m_shell.voice() != nullptr;
}

void ShellActions::openVolume(QWidget *context, const QString &accountId)
{
    const QPointer<VoiceEngine> voice = m_shell.voice();
    if (!voice)
        return;
    VolumePopup::open(context, QCursor::pos(), m_shell.workspace().preferences().volumeOf(accountId),
                      [voice, accountId](double volume) {
                          if (voice)
                              voice->setVolume(accountId, volume);
                      });
}

} // namespace tarvolin
