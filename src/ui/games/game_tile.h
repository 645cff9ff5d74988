// GameTile: the picture of a game that has no icon, or whose icon failed: a rounded square in the
// colour of the game's name with its initials, optionally with a gamepad badge at its corner. One
// name always gets the same colour, so its colour also tints other views of the game.
#pragma once

#include "design_system/palette.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <QWidget>

class QPainter;

namespace tarvolin {

class GameTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kRadius = 7;
    // The badge reaches this far beyond the square's right and bottom edges.
    static constexpr int kBadgeOverhang = 4;

    GameTile(QString name, int size, bool badge = false, QWidget *parent = nullptr);

    // The colour of `name`: a hue from a hash of its UTF-16 units, at a fixed saturation and
    // lightness.
    static QColor colour(QStringView name);
    static int hueOf(QStringView name);
    // Two letters of a one-word name, else the first letter of each of its first three words;
    // words are split at spaces, hyphens and colons, letters counted as a reader sees them.
    static QString initials(QStringView name);

    // The tile drawn into the square `box`; with `badge`, the badge overhangs it.
    static void paint(QPainter *painter, const QRectF &box, const QString &name, bool badge,
                      const TarvolinPalette &palette);

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    int m_size;
    bool m_badge;
};

} // namespace tarvolin
