/*
 * Runs the two steps of setting up a team search, choosing a game and filling in its form, as two
 * pages of one stack. A pick in the library goes to pick(), which makes or reuses the form and
 * turns to it, and changeGame() turns back without dropping anything. openFindPlayers wraps the
 * widget in a modal dialog and completes once that has closed.
 */
#include "ui/game_search/find_players.h"

#include "state/store/workspace.h"
#include "state/teams/teams.h"
#include "ui/common/modal_layer.h"
#include "ui/games/library_window.h"

#include <QDialog>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tarvolin {

FindPlayers::FindPlayers(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs)), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("find-players"));
    // A room that already has a search starts with its game chosen and opens on the form.
    if (const GameSearch *was = workspace.teams().roomSearch(m_in.room.id))
        m_game = was->gameId;
    // Its "Close" closes the dialog around it.
    m_library = LibraryWindow::embedded({.workspace = workspace,
                                         .onPick = [this](const QString &gameId) { pick(gameId); },
                                         .compact = m_in.compact,
                                         .libraryOnly = false,
                                         .current = m_game},
                                        this);
    m_stack->addWidget(m_library);
    // This has to follow the creation of the library, because pick() marks the current game there.
    if (m_game)
        pick(*m_game);
}

void FindPlayers::pick(const QString &gameId)
{
    if (!m_setup || m_game != gameId) {
        // Another game starts the form afresh; the same one brings it back as it was.
        if (m_setup)
            m_setup->deleteLater();
        // The callbacks are copied from m_in, not moved, since each further game builds another
        // form from them. The replaced form stays in the stack until the event loop deletes it,
        // but m_setup already names the new one when show() runs.
        m_setup = new SearchSetup(m_ws, {.room = m_in.room, .gameId = gameId,
                                         .onChangeGame = [this] { changeGame(); },
                                         .compact = m_in.compact, .onCreate = m_in.onCreate,
                                         .onClose = m_in.onClose},
                                  this);
        m_stack->addWidget(m_setup);
    }
    m_game = gameId;
    m_library->setCurrent(m_game);
    show(true);
}

void FindPlayers::changeGame()
{
    show(false);
}

// Asking for the form while there is none falls back to the library. The cast gives both branches
// of the choice a common type.
void FindPlayers::show(bool terms)
{
    m_terms = terms;
    m_stack->setCurrentWidget(terms && m_setup ? static_cast<QWidget *>(m_setup) : m_library);
}

QCoro::Task<> openFindPlayers(QWidget *context, Channel room, RoomGamesContext games,
                              std::function<void(const std::shared_ptr<GameSearch> &)> onCreate)
{
    if (!context)
        co_return;
    QWidget *window = context->window();
    // Decided once at opening and used for both the content and the placement, so the two agree
    // even if the window is resized later.
    const bool compact = LibraryWindow::compactAt(window->width());
    QPointer dialog(new QDialog(window));
    dialog->setObjectName(QStringLiteral("find-players-dialog"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<QDialog> held(dialog);
    column->addWidget(new FindPlayers(games.workspace, {.room = std::move(room), .compact = compact,
                                                        .onCreate = std::move(onCreate),
                                                        .onClose = [held] {
                                                            if (held)
                                                                held->accept();
                                                        }},
                                      dialog));
    // The library's own form: full screen when compact, else framed at most 1000 x 820.
    const ModalPlacement placement = LibraryWindow::placement(compact);
    co_await showModal(dialog, placement);
    // The dialog is a child of the window and may be destroyed with it during the wait, hence the
    // guarded pointer.
    if (dialog)
        dialog->deleteLater();
}

} // namespace tarvolin
