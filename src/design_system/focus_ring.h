// FocusRing: the ring in the palette's focus colour around whatever control holds the keyboard
// focus, for every kind of control alike (buttons, painted lists, rows, chips). It shows only
// while the focus moves by the keyboard, on the control it reached, and goes with the next press
// of the pointer. Text
// fields mark their focus with their own border and get no ring.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tarvolin {

class FocusRing : public QObject
{
    Q_OBJECT

public:
    // The one ring of the application, made on first use.
    static FocusRing &instance();

    // The control the ring is drawn around now; none while it is hidden.
    QWidget *target() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusRing();
    void showAround(QWidget *control);
    void hide();

    QPointer<QWidget> m_mark;
    // Whether the last input came from the keys rather than the pointer.
    bool m_keysLast = true;
};

} // namespace tarvolin
