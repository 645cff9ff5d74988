// SettingsDialog: shows a settings frame over the whole window: on wide windows as a dialog with
// 24 pixels to the window on every side (at most 1200 by 820) over a scrim, on narrow windows as
// the full window. Escape, a click outside and the header's close button ask the frame's guard
// first; signing out and deleting the account close it without asking.
#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

namespace tarvolin {

class SettingsFrame;

class SettingsDialog : public QWidget
{
    Q_OBJECT

public:
    // Covers `window` (the top-level widget) and takes `frame` over.
    SettingsDialog(SettingsFrame *frame, QWidget *window);

    SettingsFrame &frame() const { return *m_frame; }
    // Shows `frame` (taken over) in place of the one shown, which goes.
    void replaceFrame(SettingsFrame *frame);
    // Where the frame goes in a window of `size`.
    static QRect frameRect(QSize size);

    // Closes unless the guard refuses (its save bars then warn); true when it closed.
    bool requestClose();
    // Closes at once; pending changes are dropped.
    void closeNow();
    // The dialog around `context`; none outside one.
    static SettingsDialog *of(const QWidget *context);

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void arrange();

    SettingsFrame *m_frame;
    bool m_closed = false;
    // Whether the Escape pressed at `m_escapeAt` came while a popup was open.
    bool m_escapeForPopup = false;
    quint64 m_escapeAt = 0;
};

} // namespace tarvolin
