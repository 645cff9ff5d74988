// LiveBadge: "LIVE" in white on the danger colour, the mark of a stream.
#pragma once

#include <QWidget>

namespace tarvolin {

class LiveBadge : public QWidget
{
    Q_OBJECT

public:
    explicit LiveBadge(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
