// PartnerGameIcon: a game of the partner views as a square tile: the catalog poster covering it,
// else the initials tile of the game's name, inset in a ring that shows in the accent colour while
// the game is the selected one. Pressing it or pointing at it tells its owner; it is a button to
// accessibility, named after the game.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QVariantAnimation>

#include <functional>

namespace tarvolin {

class Workspace;

class PartnerGameIcon : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kInset = 2;
    static constexpr qreal kPictureRadius = 7;
    static constexpr qreal kRingRadius = 10;
    static constexpr int kRingWidth = 2;
    static constexpr int kFadeMs = 120;

    // `onHover` may be empty.
    PartnerGameIcon(Workspace &store, QString gameId, int size, bool selected,
                    std::function<void()> onTap, std::function<void()> onHover = {},
                    QWidget *parent = nullptr);

    const QString &gameId() const { return m_gameId; }
    // The game's name in the catalog's language; empty while the catalog does not hold it.
    QString name() const;
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Workspace &m_store;
    QString m_gameId;
    int m_size;
    std::function<void()> m_onHover;
    QVariantAnimation m_ring;   // 0: no ring, 1: the accent ring
};

} // namespace tarvolin
