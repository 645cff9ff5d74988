// SnackBars: the short messages at the bottom of one window, shown one at a time in the order they
// were asked for; a message on screen is never cut short by the next one.
#pragma once

#include <QString>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>

class QPushButton;
class QTimer;

class SnackBars : public QWidget
{
    Q_OBJECT

public:
    // The messenger of `window`, made on first use; a child of the window.
    static SnackBars &of(QWidget *window);
    // The one `window` already has, if any.
    static SnackBars *find(const QWidget *window);

    void show(const QString &text, std::chrono::milliseconds duration);
    // A message with a button: it stays until the button or its close button is pressed, or
    // until another message is asked for.
    void showWithAction(const QString &text, const QString &label, std::function<void()> action);

    // The text on screen; empty when none is shown.
    const QString &shownText() const { return m_shown.text; }
    // The label of the shown message's button; empty for none.
    const QString &shownAction() const { return m_shown.label; }
    QPushButton *actionButton() const { return m_action; }
    std::chrono::milliseconds shownFor() const { return m_shown.duration; }
    int waiting() const { return int(m_waiting.size()); }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Bar
    {
        QString text;
        std::chrono::milliseconds duration{0};
        QString label;                  // of the action; empty for none
        std::function<void()> action;
    };

    explicit SnackBars(QWidget *window);
    void next();
    void place();

    std::deque<Bar> m_waiting;
    Bar m_shown;
    QTimer *m_timer;
    QPushButton *m_action;
    QWidget *m_close;
};
