// FittingScroll: a scroll area that asks for its content's height at its width, so a panel or a
// sheet gives wrapped lines all the room they need while it has it; it scrolls once it has not.
#pragma once

#include <QScrollArea>

namespace tarvolin {

class FittingScroll : public QScrollArea
{
public:
    explicit FittingScroll(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // The layout around keeps the heights it was told: a change of the content's tells it anew.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tarvolin
