// LibraryTile: one game of the library's grids: its poster at 2:3 in a frame that marks the
// chosen game (and the one under the pointer), a check when chosen, an "In profile" badge when
// pinned, the title and the meta lines under it. The whole tile is one button; without an action
// it is drawn at half opacity and does nothing.
#pragma once

#include "state/games/game_card.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QVariantAnimation;

namespace tarvolin {

// A piece of a meta line; a strong piece (a duration) stands out in semibold.
struct MetaPart
{
    QString text;
    bool strong = false;
};

// One line under a tile's title, in small muted text, or faint.
struct MetaLine
{
    QList<MetaPart> parts;
    bool faint = false;

    QString text() const;
};

class LibraryTile : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kFrame = 2;
    static constexpr qreal kFrameRadius = 9;
    static constexpr qreal kPosterRadius = 7;

    struct Spec
    {
        GameCard card;
        QList<MetaLine> lines;
        bool pinned = false;
        bool chosen = false;
        std::function<void()> action;   // none: the tile does nothing
    };

    explicit LibraryTile(Spec spec, QWidget *parent = nullptr);

    const Spec &spec() const { return m_spec; }
    QString title() const;
    bool hasAction() const { return bool(m_spec.action); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QColor frameColour() const;
    void fadeFrame();

    Spec m_spec;
    bool m_hovered = false;
    QColor m_frame;
    QVariantAnimation *m_fade;
};

} // namespace tarvolin
