// GameWindow: the page of one catalog game, a dialog over the window: the hero band with the pin
// button, the gallery, a note while the stores do not answer, the description, and the details
// beside them (under them below 640 px of body). openGame opens it full screen on windows
// narrower than 720 px at that moment, else framed; the form stays while it is open. It keeps
// nothing after it closes.
#pragma once

#include "ui/games/game_window_state.h"

#include <QDialog>
#include <QPointer>

#include <QCoroTask>

class QScrollArea;
class QVBoxLayout;

namespace tarvolin {

class GameCross;
class GameData;
class Workspace;
struct ModalPlacement;

class GameWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCompactBelow = 720;
    static constexpr int kColumnsFrom = 640;
    static constexpr int kSide = 340;

    GameWindow(GameData &catalog, QString gameId, bool compact, GameWindowState::PinCall onPin,
               QWidget *parent = nullptr);

    static bool compactAt(int windowWidth) { return windowWidth < kCompactBelow; }
    static ModalPlacement placement(bool compact);

    GameWindowState &state() { return *m_state; }
    bool isCompact() const { return m_compact; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QWidget *body();
    QWidget *silentNote();
    QWidget *aboutSection(bool afterNote);
    void togglePin();
    static QCoro::Task<> runToggle(QPointer<GameWindow> self);
    void placeClose();

    GameWindowState *m_state;
    bool m_compact;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_error = nullptr;
    GameCross *m_close;
    TaskScope m_tasks;
};

// Opens the page of `gameId` over the window of `context`; completes once it has closed.
QCoro::Task<> openGame(QWidget *context, Workspace &workspace, QString gameId);

} // namespace tarvolin
