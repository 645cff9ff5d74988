// Bone: one bar of a loading placeholder in the divider colour; a disc when circular. Without a
// width it takes the width its layout gives.
#pragma once

#include "ui/common/views_metrics.h"

#include <QWidget>

#include <optional>

namespace tarvolin {

class Bone : public QWidget
{
    Q_OBJECT

public:
    Bone(std::optional<int> width, int height, qreal radius = views_metrics::boneRadius,
         bool circular = false, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<int> m_width;
    int m_height;
    qreal m_radius;
};

} // namespace tarvolin
