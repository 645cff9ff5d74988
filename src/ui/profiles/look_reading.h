// How a profile's look is drawn: the cover as a scene picture, a colour or the name tint, the
// avatar frame's picture, and where the parts of a profile head stand.
#pragma once

#include "api/models/look.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

namespace look_reading {

// In the order the editor offers them.
const QStringList &coverScenes();
const QStringList &coverColours();
const QStringList &frames();

// What the cover band is filled with; with neither, the name tint.
struct CoverFill
{
    std::optional<QString> scene;    // the scene picture's file
    std::optional<QColor> colour;    // opaque, from the value's low 24 bits
};
CoverFill coverFillOf(const Look &look);

// The frame picture's file for one of the eight frames; none for anything else.
std::optional<QString> frameFileOf(const std::optional<QString> &frame);

// The file of a program asset named by its path from "assets/".
QString assetFile(const QString &programPath);

// A framed avatar of diameter `size`: its square and the ring disc under the avatar, never
// larger than the square.
qreal framedSide(qreal size);
qreal ringDisc(qreal size);

// A profile head of avatar size s and cover height h: the framed square's top-left corner
// (22 − 0.1 × s, h − 0.6 × s) and the head's height h + 0.6 × s.
struct HeadPlaces
{
    QPointF square;
    qreal side = 0;
    qreal height = 0;
};
HeadPlaces headPlaces(qreal avatarSize, qreal coverHeight);

}  // namespace look_reading

} // namespace tarvolin
