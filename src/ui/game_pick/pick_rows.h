// The pieces the room's game pick draws: the faces of the people taking part, one row per shared
// game with who owns it and an "Invite" button, the offered game under the invitation text, and
// the placeholder shown until the first answer.
#pragma once

#include "api/task_scope.h"
#include "state/teams/party_pick.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace tarvolin {

class L10n;
class Workspace;

// Who owns a shared game and whether they can play it together: "Both have it · same version".
QString metaText(const L10n &l10n, const PartyGame &game, std::int64_t counted);
// How far a compatibility goes: a check for "same" and "compatible", a warning for "unknown".
enum class Compat { Fits, Unsure, Apart };
Compat compatOf(const QString &compatibility);

// Up to eight overlapping faces, 20 px apart; those not counted are faded.
class Faces : public QWidget
{
    Q_OBJECT

public:
    Faces(Workspace &workspace, std::optional<QString> guildId, const QList<PartyPerson> &people,
          QWidget *parent = nullptr);

    int shown() const { return m_shown; }
    QSize sizeHint() const override;

private:
    int m_shown = 0;
};

// One shared game: its icon and title, the meta line and "Invite"; a tap elsewhere opens the game.
class GameRow : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        PartyGame game;
        std::int64_t counted = 0;
        bool first = false;
        std::function<void(const QString &title)> onInvite;   // none: the button is disabled
        std::function<void(const QString &gameId)> onOpenGame;
    };
    GameRow(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);

    QPushButton *invite() const { return m_invite; }
    QString title() const { return m_title; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void rebuild();

    Workspace &m_ws;
    Inputs m_in;
    QString m_title;
    QPushButton *m_invite = nullptr;
    bool m_hovered = false;
    TaskScope m_tasks;
};

// The offered game as a card under the invitation: icon, title, a second line and "About the game".
class DraftGame : public QWidget
{
    Q_OBJECT

public:
    DraftGame(Workspace &workspace, QString gameId, std::optional<QString> subtitle,
              std::function<void(const QString &gameId)> onOpenGame, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    Workspace &m_ws;
    QString m_gameId;
    std::optional<QString> m_subtitle;
    std::function<void(const QString &)> m_onOpenGame;
    TaskScope m_tasks;
};

// The bones shown before a pick's first answer: a header and three game rows.
QWidget *pickLoading(QWidget *parent = nullptr);

} // namespace tarvolin
