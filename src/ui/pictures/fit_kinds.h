// What differs between the kinds of square pictures: the frame's shape, when a picture counts
// as soft, the stage's size, the previews and the dialog's texts.
#pragma once

#include "l10n/texts.h"
#include "ui/common/fitted.h"

#include <QList>
#include <QRgb>
#include <QString>

namespace tarvolin {

class L10n;

enum class FitShape { Circle, Rounded, Square };

struct FitPreview
{
    int size;
    TextTable::Text label;
};

struct FitKindLook
{
    FitShape shape;
    int softBelow;      // the shorter side under which a picture is soft; 0: never
    int stage;          // the stage's box in the wide dialog
    QList<FitPreview> previews;
    QRgb previewBackground;
    TextTable::Text title;
    TextTable::Text shortTitle;
    TextTable::Text place;           // where it would look soft; none when never soft
    bool isExpression;               // emoji and stickers go on to a next step
};

const FitKindLook &lookOf(FitKind kind);

bool isSoft(FitKind kind, int shorterSide);
// "The picture is 100×100: in the profile it will look soft. Keep it or pick a bigger file."
QString softText(const L10n &l10n, FitKind kind, int width, int height);

} // namespace tarvolin
