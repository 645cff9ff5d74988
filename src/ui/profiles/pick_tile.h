// PickTile: a selectable picture tile of the cover and frame pickers: the picture fills a rounded
// box and a border over it shows the choice. Read by assistive technology as one button with its
// label and selected state.
#pragma once

#include <QAbstractButton>

#include <functional>

namespace tarvolin {

class PickTile : public QAbstractButton
{
    Q_OBJECT

public:
    // Draws the picture inside the tile's box, already clipped to its corners.
    using Picture = std::function<void(QPainter *painter, const QRectF &box)>;

    PickTile(const QString &label, bool selected, std::function<void()> onTap, Picture picture,
             QWidget *parent = nullptr);

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    Picture m_picture;
};

} // namespace tarvolin
