// The small pieces that the team rows, game heads and the team view repeat: store marks, the
// match meter and plate, the seats, a game's mark and poster, and the game art behind a block.
#pragma once

#include "state/games/game_card.h"
#include "state/teams/game_search.h"
#include "ui/common/text_scale.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

class Workspace;

// A game's name in the catalog's locale of the interface; empty while the catalog knows no card.
QString gameName(Workspace &workspace, const QString &gameId);
// The name a team view shows for an account.
QString personName(Workspace &workspace, const QString &accountId);

// The team's store icons; in the warning colour, with an "info" mark, while crossplay is unsure.
class StoreMarks : public QWidget
{
    Q_OBJECT

public:
    StoreMarks(const TeamFields &team, int size, QWidget *parent = nullptr);
};

// Three bars that light up with the number of things in common.
class Meter : public QWidget
{
    Q_OBJECT

public:
    Meter(qsizetype count, qreal scale, QWidget *parent = nullptr);
    int lit() const { return m_lit; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_lit;
    qreal m_scale;
};

// The row's one-line summary of why a team suits the user.
class MatchPlate : public QWidget
{
    Q_OBJECT

public:
    explicit MatchPlate(QStringList texts, QWidget *parent = nullptr);
    QString line() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_texts;
};

// Seats: at most eight people, then the free seats, then a caption.
class TeamSlots : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QStringList members;
        qint64 size = 0;
        std::optional<QString> guildId;
        QSet<QString> dimmed;
        int avatarSize = 24;
        QString label;
        bool hidden = false;
    };
    TeamSlots(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);

    int people() const { return m_people; }
    int freeSeats() const { return m_free; }

private:
    int m_people = 0;
    int m_free = 0;
};

// A small square mark of a game.
class GameMark : public QWidget
{
    Q_OBJECT

public:
    GameMark(Workspace &workspace, const QString &gameId, int size, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr qreal kMarkRadius = 3;

    QString m_name;
    std::optional<QString> m_icon;
    int m_size;
};

// A game's 2:3 poster tile; tapped, it runs its action.
class Poster : public QWidget
{
    Q_OBJECT

public:
    Poster(Workspace &workspace, const QString &gameId, const QString &label, std::function<void()> onTap,
           int width, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<GameCard> m_card;
    QString m_name;
    std::function<void()> m_onTap;
    int m_width;
};

// The game art behind a block: the colour of the game's name under the surface's fade.
class GameBackdrop : public QWidget
{
    Q_OBJECT

public:
    GameBackdrop(const QString &name, bool sharp, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    bool m_sharp;
};

} // namespace tarvolin
