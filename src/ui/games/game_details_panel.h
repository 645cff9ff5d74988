// GameDetailsPanel: the side column of the game page: the "Details" facts of the game (genres,
// publisher, developer, release date, platforms, links, where the data comes from) and the
// button that opens the game in its store. Bones while the game or its storefront is on its
// way; nothing at all when there is neither a fact nor a store.
#pragma once

#include <QWidget>

namespace tarvolin {

class GameWindowState;

class GameDetailsPanel : public QWidget
{
    Q_OBJECT

public:
    // More links than this leave the row's end for a line of their own under the label.
    static constexpr int kLinksInRow = 7;

    explicit GameDetailsPanel(const GameWindowState &state, QWidget *parent = nullptr);

    bool isEmpty() const { return m_empty; }

private:
    void addBones();
    void addFacts(const GameWindowState &state);

    bool m_empty = false;
};

} // namespace tarvolin
