// The server rail at the window's left edge: home, the servers in the store's order and "Add a
// server", with the selection pill, the unread pill and the mention badge. Items are painted, so
// an account with hundreds of servers costs one widget.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QPainter;
class QTimer;

namespace tarvolin {

class TarvolinLogo;
struct TarvolinPalette;
class Workspace;

class Rail : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Kind { Home, Server, Add };

    // One item as the rail shows it.
    struct Item
    {
        Kind kind = Kind::Server;
        QString id;          // the server's
        QString label;
        QString picture;     // the server icon's address
        bool selected = false;
        bool unread = false;
        int count = 0;       // mentions to show
    };

    // The bottom space that keeps the last item clear of the own-account card.
    Rail(Workspace &store, std::function<int()> bottomSpace, QWidget *parent = nullptr);

    // Reads the items from the store again and repaints.
    void refresh();
    const QList<Item> &items() const { return m_items; }
    // The pill's height item `index` shows now; it moves to its target over 180 ms.
    qreal pillHeight(int index) const;
    // Where item `index` lies in the viewport.
    QRect itemRect(int index) const;
    void setBordered(bool bordered);
    // What a screen reader says of an item's mentions; empty without any.
    static QString mentionText(int count);
    // A mention badge with its top-left corner at `at`, ringed in the rail's colour.
    static void paintBadge(QPainter &p, QPoint at, int count, const TarvolinPalette &palette);

    QSize sizeHint() const override;

Q_SIGNALS:
    void homeChosen();
    void serverChosen(const QString &id);
    void addChosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int itemTop(int index) const;
    QPoint badgeAt(int index, int count) const;
    int indexAt(QPoint at) const;
    void activate(int index);
    void updateRange();
    void placeLogo();
    static QString keyOf(const Item &item);
    static int pillTarget(const Item &item);
    qreal shownPill(const QString &key, int target) const;
    // Starts a pill's move wherever its target changed.
    void movePills(const QList<Item> &before);

    // A pill on its way from one height to another.
    struct PillMove
    {
        qreal from = 0;
        int to = 0;
        qint64 startedMs = 0;
    };

    Workspace &m_store;
    std::function<int()> m_bottomSpace;
    QList<Item> m_items;
    TarvolinLogo *m_logo;
    QWidget *m_homeBadge;
    QHash<QString, PillMove> m_pills;   // by item key, only while moving
    QElapsedTimer m_clock;
    QTimer *m_frames;
    int m_hovered = -1;
    int m_focused = 0;
    bool m_bordered = false;
};

} // namespace tarvolin
