// A layer over the whole window that holds one panel: a press beside the panel or Escape closes
// it, the focus goes back to where it was before, and `closed()` is told once, also when the
// window takes the layer down.
#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>

namespace tarvolin {

class Latch;

class PanelBarrier : public QWidget
{
    Q_OBJECT

public:
    ~PanelBarrier() override;

    QWidget *panel() const { return m_panel; }
    void close();
    // Completes once the layer has closed or gone; safe to await past the layer's end.
    QCoro::Task<> untilClosed() const;

Q_SIGNALS:
    void closed();

protected:
    // Over `window`, following its size through arrange().
    explicit PanelBarrier(QWidget *window);

    // Lays the barrier and the panel out over the window.
    virtual void arrange() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_panel;
    QPointer<QWidget> m_focusBefore;
    bool m_closed = false;
    // Outlives the layer in whoever waits on it: a wait on the layer's own signal would end with
    // the layer and never resume.
    std::shared_ptr<Latch> m_done;
};

} // namespace tarvolin
