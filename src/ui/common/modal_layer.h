// ModalLayer: the one way a dialog opens over the main window. The dialog becomes a panel inside
// the window (no window of its own, so it paints with or without a compositor), over a scrim
// that dims the window and closes the dialog when pressed: centred with a frame and a shadow on
// windows from 600 wide, filling the window or as a sheet along its bottom on narrower ones. A
// dialog taller or wider than the room scrolls. Focus goes into the dialog, Tab stays inside
// it, Escape closes it, and the focus goes back to where it was when it closes.
#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class QDialog;
class QScrollArea;

namespace tarvolin {

// How a dialog stands below 600 wide (or its own width); the form is chosen once, when it opens.
enum class NarrowForm { FullWindow, Sheet };

struct ModalPlacement
{
    // The panel's width on wide windows; 0 takes the dialog's own size hint.
    int width = 0;
    // Its height there; 0 takes the dialog's own size hint.
    int height = 0;
    // Where the dialog stands between the top (-1) and the bottom (1) of the room left.
    qreal alignY = 0;
    NarrowForm narrowForm = NarrowForm::FullWindow;
    bool eases = false;   // fades in, decelerating, unless motion is reduced
    // The window width below which the narrow form is taken; 0 for the app's narrow band.
    int narrowBelow = 0;
    // The least room to the window's edges on wide windows; 0 for the usual.
    int inset = 0;
    // The corner radius of the frame on wide windows; 0 for the usual.
    qreal radius = 0;
};

class ModalLayer : public QWidget
{
    Q_OBJECT

public:
    // Opens `dialog` (which must have a parent inside the window) over its window and returns at
    // once; the layer goes when the dialog is destroyed. Without a parent the dialog opens as
    // a window of its own.
    static ModalLayer *open(QDialog *dialog, ModalPlacement placement = {});
    // The layer around `dialog`, if it has one.
    static ModalLayer *of(const QDialog *dialog);

    QDialog *dialog() const { return m_dialog; }
    bool isNarrow() const { return m_narrow; }
    // Where the dialog's panel stands in the layer.
    QRect panelRect() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ModalLayer(QDialog *dialog, QWidget *window, ModalPlacement placement);
    void arrange();
    int inset() const;
    qreal radius() const;
    void enter();
    void leave();

    QDialog *m_dialog;
    QScrollArea *m_scroll;
    ModalPlacement m_placement;
    bool m_narrow;
    QRect m_panel;
    QRect m_logged;   // the place the log last named
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_focusFirst;
};

// Opens `dialog` through the layer and completes with its result code once it has closed
// (QDialog::Rejected when it was destroyed first). The caller still owns the dialog.
QCoro::Task<int> showModal(QDialog *dialog, ModalPlacement placement = {});
// The same for a dialog nobody reads afterwards: it is disposed of once it has closed.
QCoro::Task<> showModalOnce(QDialog *dialog, ModalPlacement placement = {});

} // namespace tarvolin
