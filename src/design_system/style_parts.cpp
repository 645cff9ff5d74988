/*
 * Decides which look a widget takes from its class, its button kind and its "look" property. The
 * yes-or-no tests accept a null widget and answer false for it.
 */
#include "design_system/style_parts.h"

#include "design_system/control_looks.h"
#include "design_system/looks.h"
#include "design_system/theme.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolButton>

namespace tarvolin {

namespace style_parts {

const TarvolinPalette &colours(const QWidget *widget)
{
    return TarvolinTheme::paletteOf(widget);
}

bool isPushButton(const QWidget *widget)
{
    return qobject_cast<const QPushButton *>(widget);
}

bool isIconToolButton(const QWidget *widget)
{
    return qobject_cast<const QToolButton *>(widget) && buttonKind(widget) == ButtonKind::Icon;
}

bool isTextArea(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

bool hasLook(const QWidget *widget, const char *look)
{
    return widget && widget->property("look").toString() == QLatin1String(look);
}

bool isPanel(const QWidget *widget)
{
    // A dialog counts whatever its look, while a frame must be marked as a card or dialog.
    return qobject_cast<const QDialog *>(widget)
        || (qobject_cast<const QFrame *>(widget) && (hasLook(widget, looks::card) || hasLook(widget, looks::dialog)));
}

bool isHorizontalSlider(const QStyleOption *option, const QWidget *widget)
{
    // A null option, or one of another type, gives null here. A true answer therefore also
    // promises the caller that the same cast will succeed.
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    return qobject_cast<const QSlider *>(widget) && slider && slider->orientation == Qt::Horizontal;
}

}  // namespace style_parts

} // namespace tarvolin
