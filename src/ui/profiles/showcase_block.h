// ShowcaseBlock: one raised, bordered box of the showcase: a title with an optional view at its
// end, and the body below.
#pragma once

#include <QWidget>

namespace tarvolin {

class ShowcaseBlock : public QWidget
{
    Q_OBJECT

public:
    // Takes the body and the trailing view (either may be null).
    ShowcaseBlock(const QString &title, QWidget *body, QWidget *trailing, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A wrapping 13-px muted text, the showcase's hints.
QWidget *showcaseHint(const QString &text, QWidget *parent = nullptr);

} // namespace tarvolin
