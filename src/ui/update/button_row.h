// Buttons aligned to the right, side by side, or stacked when one line cannot hold them. Takes
// the buttons over.
#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;

namespace tarvolin {

class ButtonRow : public QWidget
{
    Q_OBJECT

public:
    ButtonRow(const QList<QWidget *> &buttons, int gap, int stackedGap, QWidget *parent = nullptr);

    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int lineWidth() const;
    void arrange(int width);

    QList<QWidget *> m_buttons;
    QBoxLayout *m_layout;
    int m_gap;
    int m_stackedGap;
};

} // namespace tarvolin
