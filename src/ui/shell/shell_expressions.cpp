// The shell's answer for the expression picker: at a composer's emoji button it does what that
// composer says; for a reaction it reacts with the picked emoji; a game time comes from its picker.
#include "ui/shell/shell_actions.h"

#include "state/store/messages.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/composer/composer.h"
#include "ui/expressions/expression_picker.h"
#include "ui/game_time/game_time.h"
#include "ui/shell/shell.h"

namespace tarvolin {

void ShellActions::openPicker(QWidget *anchor)
{
    for (QWidget *at = anchor; at; at = at->parentWidget()) {
        if (auto *composer = qobject_cast<Composer *>(at)) {
            showExpressionPicker(anchor, m_shell.workspace(), composer->pickerCalls());
            return;
        }
    }
}

void ShellActions::pickReaction(const Message &message, QWidget *anchor)
{
    PickerCalls calls;
    calls.onEmoji = [this, message, context = QPointer(anchor)](const PickedEmoji &emoji) {
        Workspace &store = m_shell.workspace();
        m_tasks.start([&] { return attempt(context, store.messages().react(message, emoji.reaction())); },
                      QStringLiteral("shell: react"));
    };
    showExpressionPicker(anchor, m_shell.workspace(), std::move(calls));
}

QCoro::Task<std::optional<QString>> ShellActions::pickGameTime(QWidget *context)
{
    return tarvolin::pickGameTime(context);
}

} // namespace tarvolin
