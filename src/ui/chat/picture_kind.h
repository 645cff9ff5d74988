// What a picture is, told by its first bytes, and the shape each kind of fitted picture takes.
#pragma once

#include "ui/common/fitted.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

enum class FitShape { Circle, Rounded, Square };

// Avatars and group icons are circles, server icons rounded squares, emoji and stickers square.
FitShape shapeOf(FitKind kind);
// The corner radius of a shape drawn `side` wide.
double cornerOf(FitShape shape, double side);

// "png", "jpg", "gif" or "webp" by the file's signature; none for anything else or data too short
// to hold one.
std::optional<QString> pictureKind(QByteArrayView bytes);
