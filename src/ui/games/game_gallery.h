// GameGallery: the game page's screenshots: the shown one large (16:9) with the previous and next
// arrows and its place in the list, and a strip of the first five. A shot whose large picture
// fails leaves the gallery while the page is open. It reads and moves the page's state only.
#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace tarvolin {

class GameCross;
class GameWindowState;

class GameGallery : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kStrip = 5;

    GameGallery(GameWindowState &state, QWidget *parent = nullptr);
    // The placeholder while the game or its storefront is on its way.
    static QWidget *bones();

    // The shots when it was built; an empty gallery takes no room.
    const QStringList &shots() const { return m_shots; }
    int shown() const { return m_shown; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect pictureRect() const;
    QRect slotRect(int index) const;
    void go(int index);
    void lookForFailure(const QString &address);

    GameWindowState &m_state;
    QStringList m_shots;
    int m_shown = 0;
    GameCross *m_previous = nullptr;
    GameCross *m_next = nullptr;
    QList<QAbstractButton *> m_thumbs;
};

} // namespace tarvolin
