// SnackBars: the short messages at the bottom of one window, shown one at a time in the order they
// were asked for; a message on screen is never cut short by the next one.
#pragma once

#include <QString>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>

class QTimer;

namespace tarvolin {

class SnackBars : public QWidget
{
    Q_OBJECT

public:
    // The messenger of `window`, made on first use; a child of the window.
    static SnackBars &of(QWidget *window);
    // The one `window` already has, if any.
    static SnackBars *find(const QWidget *window);

    // One message; a zero duration stays until it is closed (by its action, its dismiss mark
    // or close()).
    struct Bar
    {
        QString text;
        std::chrono::milliseconds duration{0};
        QString icon;     // a name of the icon set, drawn before the text; empty for none
        QString action;   // the label of a button after the text; empty for none
        std::function<void()> onAction;
        std::function<void()> onClosed;   // however it went, also unshown from the queue
    };

    void show(const QString &text, std::chrono::milliseconds duration);
    // Gives the bar's handle for close().
    quint64 show(Bar bar);
    // Closes the bar, on screen or still waiting; nothing when it has gone.
    void close(quint64 handle);

    // The text on screen; empty when none is shown.
    const QString &shownText() const { return m_shown.bar.text; }
    std::chrono::milliseconds shownFor() const { return m_shown.bar.duration; }
    const QString &shownAction() const { return m_shown.bar.action; }
    const QString &shownIcon() const { return m_shown.bar.icon; }
    // The text as the bar draws it: cut with an ellipsis when it has too little room.
    QString shownLine() const;
    // Presses the shown bar's action, as a click on it does.
    void pressAction();
    int waiting() const { return int(m_waiting.size()); }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Queued
    {
        Bar bar;
        quint64 handle = 0;
    };

    explicit SnackBars(QWidget *window);
    void next();
    void place();
    // Where the action's label and the dismiss mark go in the shown bar.
    QRect actionRect() const;
    QRect dismissRect() const;
    // Between the icon and the action or the dismiss mark.
    QRect textRect() const;
    bool persistent() const { return m_shown.bar.duration.count() == 0 && m_shown.handle; }

    std::deque<Queued> m_waiting;
    Queued m_shown;
    quint64 m_handles = 0;
    QTimer *m_timer;
};

} // namespace tarvolin
