// TeamRow: one team search as a row of a list: its title, need line, store marks, match plate,
// seats and the action that fits the viewer. GameGroup: the head of one game's block of teams.
#pragma once

#include "state/teams/game_search.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class Workspace;

class TeamRow : public QWidget
{
    Q_OBJECT

public:
    using Search = std::shared_ptr<GameSearch>;
    struct Inputs
    {
        Search search;
        bool personal = false;
        bool compact = false;
        bool selected = false;
        bool showGame = false;
        std::function<void(const Search &)> onOpen;
        std::function<void(const Search &)> onSelect;   // on keyboard focus; none without a side view
        std::function<void(const Search &)> onJoin;     // none when joining happens elsewhere
        std::optional<QStringList> present;
        std::optional<SearchEntry> entry;
        std::optional<QString> guildId;
    };
    TeamRow(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);

    const Search &search() const { return m_in.search; }
    QString title() const;
    QString detail() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build(int width);

    Workspace &m_ws;
    Inputs m_in;
    int m_builtFor = -1;   // the width band the content was laid out for
    QWidget *m_content = nullptr;
};

class GameGroup : public QWidget
{
    Q_OBJECT

public:
    GameGroup(Workspace &workspace, const QString &gameId, qint64 teamCount, bool expanded, bool compact,
              std::function<void()> onToggle, std::function<void()> onPoster, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    bool expanded() const { return m_expanded; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_backdrop = nullptr;
    QString m_name;
    bool m_expanded;
    std::function<void()> m_onToggle;
};

} // namespace tarvolin
