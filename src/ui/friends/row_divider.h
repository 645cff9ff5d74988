// A one-pixel line in the palette's border colour between rows and under a card's head.
#pragma once

#include <QWidget>

namespace tarvolin {

class RowDivider : public QWidget
{
public:
    explicit RowDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
