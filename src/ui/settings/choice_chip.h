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
    // Puts `leading` (a dot or an icon, kept at its fixed size) before the label.
    void setLeading(QWidget *leading);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override {}

private:
    int leadingRoom() const;

    QWidget *m_leading = nullptr;
};

} // namespace tarvolin
