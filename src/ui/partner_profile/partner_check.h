// PartnerCheck: a chip that is ticked or not: a "check" or "plus" icon beside its label on a
// rounded tile tinted with the accent while ticked. Without a tap action it is disabled. Screen
// readers hear a check box with its state.
#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include <functional>

namespace tarvolin {

class PartnerCheck : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 48;

    PartnerCheck(const QString &label, bool ticked, std::function<void()> onTap = {},
                 QWidget *parent = nullptr);

    bool ticked() const { return isChecked(); }
    void setTicked(bool ticked);
    // None disables the chip.
    void setAction(std::function<void()> onTap);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override {}

private:
    std::function<void()> m_onTap;
    QVariantAnimation m_tint;   // 0: not ticked, 1: ticked
};

} // namespace tarvolin
