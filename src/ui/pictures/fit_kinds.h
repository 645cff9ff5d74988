// What differs between the kinds of square pictures: the frame's shape, when a picture counts
// as soft, the stage's size, the previews and the dialog's texts.
#pragma once

#include "ui/common/fitted.h"

#include <QList>
#include <QRgb>
#include <QString>

class L10n;

enum class FitShape { Circle, Rounded, Square };

struct FitPreview
{
    int size;
    const char16_t *english;
    const char16_t *russian;
};

struct FitKindLook
{
    FitShape shape;
    int softBelow;      // the shorter side under which a picture is soft; 0: never
    int stage;          // the stage's box in the wide dialog
    QList<FitPreview> previews;
    QRgb previewBackground;
    const char16_t *title[2];        // English, Russian
    const char16_t *shortTitle[2];
    const char16_t *place[2];        // where it would look soft
    bool isExpression;               // emoji and stickers go on to a next step
};

const FitKindLook &lookOf(FitKind kind);

bool isSoft(FitKind kind, int shorterSide);
// "The picture is 100×100: in the profile it will look soft. Keep it or pick a bigger file."
QString softText(const L10n &l10n, FitKind kind, int width, int height);
QString pickText(const L10n &l10n, const char16_t *const (&pair)[2]);
