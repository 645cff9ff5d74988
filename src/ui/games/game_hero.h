// GameHero: the band at the top of the game page: the cover (or the title's tile colour) fading
// into the page, the game's icon, title and line of genres, category and year, and the pin
// button (with the store button in the compact form). Bones until the game is loaded.
#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace tarvolin {

class GameWindowState;

class GameHero : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 260;
    static constexpr int kCompactHeight = 190;

    // `onPin` runs the pin toggle.
    GameHero(const GameWindowState &state, bool compact, std::function<void()> onPin, QWidget *parent = nullptr);

    QPushButton *pinButton() const { return m_pin; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *titleBlock(const GameWindowState &state);
    QWidget *actions(const GameWindowState &state, std::function<void()> onPin);

    const GameWindowState &m_state;
    bool m_compact;
    QString m_cover;
    QPushButton *m_pin = nullptr;
};

} // namespace tarvolin
