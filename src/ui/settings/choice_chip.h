// ChoiceChip: one choice among a few, as a small rounded label that reads as selected; a click
// or Space chooses it. The owner sets which chip is selected.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class ChoiceChip : public QAbstractButton
{
    Q_OBJECT

public:
    ChoiceChip(const QString &label, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override {}
};

} // namespace tarvolin
