// The colours and box of each look of the toolkit's controls, by state: what TarvolinStyle
// paints a button, a text field or a check box with.
#pragma once

#include "design_system/palette.h"

#include <QColor>
#include <QStyle>

class QWidget;

namespace tarvolin {

enum class ButtonKind { Text, Filled, Outlined, Bordered, BorderedDanger, Destructive, Icon };

// The kind a button asks for by its `look` (see looks.h); a button without one is a text button.
ButtonKind buttonKind(const QWidget *button);

struct ButtonLook {
    QColor fill;     // transparent for none
    QColor side;     // the 1-pixel side; invalid for none
    QColor text;
};

ButtonLook buttonLook(ButtonKind kind, QStyle::State state, const TarvolinPalette &p);

// The box of a button kind: the side, the horizontal padding and the least size of what is
// inside them (the padding and the side come on top).
struct ButtonBox {
    int side;
    int paddingX;
    QSize leastContents;
};

ButtonBox buttonBox(ButtonKind kind);

struct FieldLook {
    QColor border;
    int borderWidth;
};

// What a text field's border shows beyond its state (see setFieldError and setFieldChanged).
enum class FieldMark { None, Changed, Error };

FieldLook fieldLook(QStyle::State state, FieldMark mark, const TarvolinPalette &p);

} // namespace tarvolin
