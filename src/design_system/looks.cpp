#include "design_system/looks.h"

#include <QStyle>
#include <QWidget>

namespace tarvolin {

namespace {

void setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    // Fonts, colours and frame widths of a look are set at polish.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

}  // namespace

void setLook(QWidget *widget, const char *look)
{
    setStyleProperty(widget, "look", QString::fromLatin1(look));
}

void setFieldError(QWidget *field, bool error)
{
    setStyleProperty(field, "error", error);
}

void setFieldChanged(QWidget *field, bool changed)
{
    setStyleProperty(field, "fieldChanged", changed);
}

} // namespace tarvolin
