// TapArea: a plain area of labels and pictures that acts as one button, highlighted under the
// pointer and with focus; its content is laid out by its own layout.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

// Fills `widget` with the hover colour in the control's rounded shape.
void paintHoverFill(QWidget *widget);

class TapArea : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TapArea(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
