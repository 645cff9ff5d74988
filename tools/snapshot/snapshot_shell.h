// The main window over the dev server's demo account, signed in the way a user signs in, for
// the screens that show the shell or a part of it.
#pragma once

#include "snapshot_account.h"

#include "state/store/workspace.h"
#include "ui/shell/shell.h"

#include <QWidget>

namespace tarvolin {

// The dev server, a session signed in to it and the shell, which lives shortest.
class ShellScreen : public QWidget
{
public:
    explicit ShellScreen(ShellSeams seams = ShellSeams{.push = nullptr},
                         FloatingCards floating = FloatingCards::Hidden);

    Shell &shell() { return *m_shell; }

private:
    SnapshotAccount m_account;
    std::unique_ptr<Shell> m_shell;
};

} // namespace tarvolin
