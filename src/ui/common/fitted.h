// A square picture the user chose for an upload: what it is for, the file as read and the square
// the server keeps of it.
#pragma once

#include "api/models/crop.h"

#include <QByteArray>
#include <QImage>

namespace tarvolin {

enum class FitKind { Avatar, ServerIcon, GroupIcon, Emoji, Sticker };

struct Fitted {
    QByteArray bytes;   // never re-encoded or cut
    Crop crop;          // in source pixels of the first frame
    QImage image;       // the first frame, for previews
    bool animated = false;
};

} // namespace tarvolin
