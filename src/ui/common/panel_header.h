// PanelHeader: the 52-pixel bar at the top of a panel: an optional leading view, the title in
// the remaining width and the trailing actions, over a divider line.
#pragma once

#include <QList>
#include <QWidget>

namespace tarvolin {

class PanelHeader : public QWidget
{
    Q_OBJECT

public:
    // Takes the views over. A plain title gets the header's title style.
    PanelHeader(QWidget *title, QWidget *leading = nullptr, const QList<QWidget *> &actions = {},
                QWidget *parent = nullptr);
    PanelHeader(const QString &title, QWidget *leading = nullptr, const QList<QWidget *> &actions = {},
                QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
