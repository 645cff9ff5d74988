// A 4-pixel progress bar with fully rounded ends: the value when known, else a running segment
// (still while motion is reduced).
#pragma once

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tarvolin {

class ProgressLine : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressLine(QWidget *parent = nullptr);

    // None runs the bar without a value.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return m_value; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void run();

    std::optional<double> m_value;
    QVariantAnimation *m_run;
};

} // namespace tarvolin
