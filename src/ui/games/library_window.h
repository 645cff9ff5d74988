// LibraryWindow: the games of the account as a grid of posters with their play times, in one of
// five uses: the own library and the games in common with someone (a game opens its page), the
// pick of one game, the choice of several (up to a maximum), and the pick with catalog browsing
// that the find-players dialog embeds. A finished Steam import reloads it. openLibrary shows it
// as a dialog, full screen on windows narrower than 720 px.
#pragma once

#include "api/task_scope.h"
#include "state/games/steam_link.h"
#include "ui/games/library_list.h"
#include "ui/games/library_tile.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace tarvolin {

class Workspace;
struct ModalPlacement;

// The choice of several games: the ids chosen so far, the most that may be chosen, and what
// hears the whole chosen list, in the order chosen, after every change.
struct LibrarySelection
{
    QStringList chosen;
    int maximum = 24;
    std::function<void(const QStringList &)> changed;
};

// How openLibrary shows the library: the own library by default; in common with `friendId`;
// picking one game (`pick`, or an `onPick` that hears it); or choosing several (`selection`).
struct LibraryMode
{
    std::optional<QString> friendId;
    bool pick = false;
    std::function<void(const QString &)> onPick;
    std::optional<LibrarySelection> selection;
};

class LibraryWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCompactBelow = 720;
    static constexpr int kSearchDelayMs = 300;
    static constexpr int kBarCounts = 24;

    struct Inputs
    {
        Workspace &workspace;
        std::optional<QString> friendId;
        std::function<void(const QString &)> onPick;   // pick mode
        std::optional<LibrarySelection> selection;     // selection mode
        bool compact = false;
        bool libraryOnly = false;                      // no catalog even in pick mode
        std::optional<QString> current;                // shown as chosen in pick mode
    };

    enum class Body { Failed, Loading, Catalog, Library, Importing, Empty };
    enum class Search { None, Running, Failed, Done };

    explicit LibraryWindow(Inputs inputs, QWidget *parent = nullptr);
    ~LibraryWindow() override;

    // The view as a part of another dialog (the find-players dialog's first step): no window of
    // its own, and its close actions close the dialog around it.
    static LibraryWindow *embedded(Inputs inputs, QWidget *parent);
    bool isEmbedded() const { return m_embedded; }
    void done(int result) override;
    // The game shown as chosen in pick mode, as the dialog around it chose it since.
    void setCurrent(const std::optional<QString> &gameId);
    const std::optional<QString> &current() const { return m_in.current; }

    static bool compactAt(int windowWidth) { return windowWidth < kCompactBelow; }
    // Full window when compact, else framed at most 1000 x 820, 40 px in from the window's edges.
    static ModalPlacement placement(bool compact);

    bool isCommon() const { return m_in.friendId.has_value(); }
    bool isPicking() const { return bool(m_in.onPick) || m_in.selection.has_value(); }
    bool canBrowseCatalog() const { return bool(m_in.onPick) && !m_in.libraryOnly; }

    Body body() const { return m_body; }
    Search search() const { return m_search; }
    const std::optional<LibraryLoad> &loaded() const { return m_load; }
    const QStringList &found() const { return m_found; }
    const QStringList &selected() const { return m_selected; }
    std::optional<LibraryOrder> chosenOrder() const { return m_order; }
    QLineEdit *field() const { return m_field; }
    QTimer *searchTimer() const { return m_searchTimer; }
    SteamLinking *steam() const { return m_steam; }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void reload();
    void steamChanged();
    void rebuild();
    QWidget *head();
    QWidget *makeBody();
    QWidget *libraryList();
    QWidget *catalogBody();
    QWidget *bones(bool importing);
    QWidget *selectionBar();
    QWidget *sources(bool libraryEmpty);
    QWidget *note(const QString &icon, const QString &text);
    // A column with the body's margins, for the content of a body.
    QWidget *area(QWidget *parent, QVBoxLayout **layout);
    QWidget *scrolled(QWidget *content);
    QList<MetaLine> meta(const OwnedGame &entry) const;
    std::function<void()> gameAction(const QString &gameId);
    void toCatalog(bool value);
    void ask(bool now);
    void runSearch();
    void refreshSteam();
    void connectSteam();
    QString friendName() const;
    bool hoursHidden() const;
    int lines() const;

    Inputs m_in;
    QPointer<SteamLinking> m_steam;
    QLineEdit *m_field;
    QTimer *m_searchTimer;
    QVBoxLayout *m_column;
    QWidget *m_head = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
    Body m_body = Body::Loading;
    std::optional<LibraryLoad> m_load;
    std::exception_ptr m_loadError;
    int m_loads = 0;
    std::optional<LibraryOrder> m_order;
    bool m_wasSyncing = false;
    std::optional<bool> m_catalogChosen;
    Search m_search = Search::None;
    QStringList m_found;
    std::exception_ptr m_searchError;
    int m_searches = 0;
    QStringList m_selected;
    QString m_lastCount;
    bool m_embedded = false;
    TaskScope m_tasks;
};

// Opens the library over the window of `context` and completes once it has closed. In pick mode
// a picked game closes it and is the result (after `onPick` heard it); otherwise none.
QCoro::Task<std::optional<QString>> openLibrary(QWidget *context, Workspace &workspace, LibraryMode mode = {});

} // namespace tarvolin
