// A thin line across or down a panel in the theme's border colour. The toolkit's own frame lines
// take a shade colour of the palette, which the theme keeps nearly black in the dark looks.
#pragma once

#include <QWidget>

namespace tarvolin {

class Divider : public QWidget
{
public:
    // Across (Qt::Horizontal) or down; `length` fixes the other side, 0 leaves it to the layout.
    explicit Divider(Qt::Orientation orientation, QWidget *parent = nullptr, int length = 0);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
