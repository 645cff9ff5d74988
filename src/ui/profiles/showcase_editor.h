// ShowcaseEditor: the form in which the user edits the own showcase on the profile editor's
// board. It shows the value it is given and hands every edit on as a new value; it never calls
// the server. Its note and role fields live as long as the editor, and follow a new value's texts
// where they differ.
#pragma once

#include "api/models/showcase.h"
#include "api/task_scope.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace tarvolin {

class Workspace;

// The edits of a showcase, each giving a new value and leaving the old one as it was.
namespace showcase_edit {

// A favourite where there was none; the note stays.
Showcase pickFavorite(const Showcase &showcase, const QString &gameId);
// Another favourite empties the note; the same one changes nothing.
Showcase changeFavorite(const Showcase &showcase, const QString &gameId);
Showcase removeFavorite(const Showcase &showcase);
Showcase setNote(const Showcase &showcase, const QString &note);
// Appended with no role, unless already listed or three are.
Showcase addPlaying(const Showcase &showcase, const QString &gameId);
Showcase setRole(const Showcase &showcase, const QString &gameId, const QString &role);
Showcase removePlaying(const Showcase &showcase, const QString &gameId);
// Appended, unless already listed or six are.
Showcase addWanted(const Showcase &showcase, const QString &gameId);
Showcase removeWanted(const Showcase &showcase, const QString &gameId);

}  // namespace showcase_edit

// Asks the user for a catalog game; none when closed without a pick.
using GamePick = std::function<QCoro::Task<std::optional<QString>>(QWidget *context)>;

class ShowcaseEditor : public QWidget
{
    Q_OBJECT

public:
    // `change` receives each edited value, `retry` loads the showcase again. Without `pick` the
    // buttons that add games are left out.
    ShowcaseEditor(Workspace &workspace, std::function<void(Showcase)> change, std::function<void()> retry,
                   GamePick pick = {}, QWidget *parent = nullptr);

    // Shows `showcase` (none: loading, or failed to load).
    void follow(const std::optional<Showcase> &showcase, bool failed);

    QLineEdit *noteField() const { return m_note; }
    QLineEdit *roleField(const QString &gameId) const { return m_roles.value(gameId); }

private:
    // What changes the blocks shown; text edits alone only refill the fields.
    struct Shape
    {
        bool loaded = false;
        bool failed = false;
        std::optional<QString> favorite;
        QStringList playing;
        QStringList wanted;
        bool showOnline = false;
        bool hours = false;
        bool operator==(const Shape &) const = default;
    };
    static Shape shapeOf(const std::optional<Showcase> &showcase, bool failed);

    void rebuild();
    QWidget *makeWaiting();
    QWidget *makeFavorite();
    QWidget *makePlaying();
    QWidget *makeWanted();
    QWidget *makeOnline();
    QWidget *makeAchievements();
    QWidget *addButton(const QString &label, std::function<Showcase(const Showcase &, const QString &)> apply);
    QLineEdit *roleFieldOf(const QString &gameId);
    void edit(Showcase showcase);
    QCoro::Task<> pickThen(std::function<Showcase(const Showcase &, const QString &)> apply);

    Workspace &m_ws;
    std::function<void(Showcase)> m_change;
    std::function<void()> m_retry;
    GamePick m_pick;
    std::optional<Showcase> m_shown;
    std::optional<Shape> m_shape;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_content;
    QLineEdit *m_note;
    QHash<QString, QLineEdit *> m_roles;
    TaskScope m_tasks;
};

} // namespace tarvolin
