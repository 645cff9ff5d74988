// PlayButton: the round button that starts and stops a sound, drawn in the accent colours while
// it plays; its label is its tooltip and what screen readers read.
#pragma once

#include <QAbstractButton>

#include <functional>

namespace tarvolin {

class PlayButton : public QAbstractButton
{
    Q_OBJECT

public:
    // Without an action the button is disabled.
    PlayButton(bool playing, const QString &label, std::function<void()> action, QWidget *parent = nullptr);

    bool playing() const { return isChecked(); }
    void setPlaying(bool playing);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The owner decides what plays: a click only asks.
    void nextCheckState() override {}
};

} // namespace tarvolin
