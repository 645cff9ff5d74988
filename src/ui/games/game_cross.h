// GameCross: the round icon button of the game page (its close button, the gallery's arrows): a
// dark translucent circle with a white icon, darker while hovered.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class GameCross : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSize = 36;

    GameCross(const QString &label, const QString &icon, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
};

} // namespace tarvolin
