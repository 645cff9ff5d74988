// Keeps a layer that covers its window (a dialog's backdrop) above the window's other children:
// a card or popup that the window raises or adds later would otherwise stand bright above the
// dimmed window.
#pragma once

#include <QObject>

class QWidget;

namespace tarvolin {

class KeepOnTop : public QObject
{
    Q_OBJECT

public:
    // Watches `layer`'s siblings for as long as `layer` lives (it is the parent).
    explicit KeepOnTop(QWidget *layer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *sibling);
    void raiseLater();

    QWidget *m_layer;
    bool m_raising = false;
};

} // namespace tarvolin
