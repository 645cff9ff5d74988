// SearchSetup: the form that puts a team search on a voice room, changes the room's search, or
// starts a team that gets a voice room of its own: the size, where it is seen, how new players
// get in, the goal, a description players may have to accept, and the microphone and hidden
// members switches. SetupForm holds its values and what follows from them; the view draws it.
#pragma once

#include "api/models/channel.h"
#include "api/task_scope.h"
#include "state/teams/game_search.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace tarvolin {

class L10n;
class Workspace;
struct GuildView;

struct SetupForm
{
    // First values, from the room's kept search when there is one.
    std::int64_t size = 4;
    bool other = false;           // the size is typed rather than picked
    QString count;                // the typed size
    SearchScope scope = SearchScope::Everywhere;
    SearchEntry local = SearchEntry::Open;
    SearchEntry outside = SearchEntry::Request;
    QString terms;
    bool termsRequired = false;
    TeamGoal goal = TeamGoal::Any;
    bool voice = false;
    bool hide = false;
    // What the form stands on.
    bool own = false;             // a team with a room of its own
    bool hasGuild = false;
    bool editing = false;         // the kept search is active
    std::int64_t taken = 0;
    bool alone = true;

    static SetupForm of(const GameSearch *was, bool hasGuild, const QStringList &present, bool own);

    bool outsidersSeen() const { return scope == SearchScope::Everywhere || !hasGuild; }
    bool tooSmall() const { return size < taken; }
    bool canSave() const { return size >= 2 && !tooSmall(); }
    // A typed size: digits, 0 when unreadable, at most 16.
    void typeCount(const QString &text);
    // The closed "More options" section's one line.
    QString summary(const L10n &l10n) const;
    QString mainLabel(const L10n &l10n) const;
    // The local search a save sends, led by `me`.
    std::unique_ptr<GameSearch> draft(const QString &roomId, const QString &gameId, const QString &me) const;
};

// The server whose channels hold the kept search's origin, else the room.
const GuildView *setupGuild(const Workspace &workspace, const GameSearch *was, const QString &roomId);
// Who counts as already in the team: the own account first when it is in the room's voice.
QStringList setupPresent(const Workspace &workspace, const QString &roomId, bool own);

class SearchSetup : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        Channel room;
        QString gameId;
        std::function<void()> onChangeGame;
        bool compact = false;
        std::function<void(const std::shared_ptr<GameSearch> &)> onCreate;   // given: new-room mode
        std::function<void()> onClose;    // closes the whole dialog
    };
    SearchSetup(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);

    const SetupForm &form() const { return m_form; }
    QPushButton *mainButton() const { return m_main; }
    void done();

private:
    void rebuild();
    QWidget *header();
    QWidget *gameBlock();
    void formBody(QVBoxLayout *column);
    void moreOptions(QVBoxLayout *column);
    QWidget *footer();
    QWidget *entryRow(const QString &title, SearchEntry SetupForm::*field);
    QWidget *section(const QString &title, QWidget *content, const QString &note = {}, bool error = false);
    QWidget *toggle(const QString &title, const QString &note, bool SetupForm::*field, const char *name);
    QCoro::Task<> saving();

    Workspace &m_ws;
    Inputs m_in;
    std::shared_ptr<GameSearch> m_was;
    SetupForm m_form;
    bool m_open = false;       // "More options"
    bool m_saving = false;
    QWidget *m_body = nullptr;
    QLineEdit *m_countField = nullptr;
    QPlainTextEdit *m_termsField = nullptr;
    QPushButton *m_main = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
