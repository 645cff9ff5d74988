// QuickButton: one cell of a quick-reaction row: its view centred on a rounded raised surface
// that lights up under the pointer. With a tooltip it is also a labelled button for screen
// readers.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class QuickButton : public QAbstractButton
{
    Q_OBJECT

public:
    // Takes `child` over.
    QuickButton(int height, QWidget *child, const QString &tooltip = {}, QWidget *parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_height;
    bool m_highlighted = false;
};

} // namespace tarvolin
