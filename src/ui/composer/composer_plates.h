// Plates in the composer's text: the readable times that stand for time tokens in a draft. The
// composer's field paints every occurrence of a recorded plate in the link colour, semi-bold, on
// the accent tint; editing a plate by one character makes it plain text again.
#pragma once

#include "design_system/palette.h"

#include <QList>
#include <QString>
#include <QTextLayout>

#include <utility>

namespace tarvolin {

struct Plate {
    QString text;    // what the draft shows
    QString token;   // what is sent in its place
};

// Where plates occur in `text`: each position is taken by the first plate of `plates` (in the
// order they were recorded) that matches there, literally and with case; matches do not overlap.
QList<std::pair<qsizetype, qsizetype>> plateRanges(const QString &text, const QList<Plate> &plates);

// The formats that paint those ranges.
QList<QTextLayout::FormatRange> plateFormats(const QString &text, const QList<Plate> &plates,
                                             const TarvolinPalette &palette);

// The text with every plate replaced by its token, as it is sent.
QString wireOf(const QString &text, const QList<Plate> &plates);

} // namespace tarvolin
