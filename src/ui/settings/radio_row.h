// RadioRow: one choice of a radio group drawn in the palette in force: a ring that fills with the
// accent when chosen, and the label. The owner sets which row is chosen.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class RadioRow : public QAbstractButton
{
    Q_OBJECT

public:
    RadioRow(const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override {}
};

} // namespace tarvolin
