// A square tile with an accent-tinted fill and outline around one icon: the badge of the update
// and what's-new cards.
#pragma once

#include <QWidget>

namespace tarvolin {

class IconTile : public QWidget
{
    Q_OBJECT

public:
    IconTile(const QString &icon, int side, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
