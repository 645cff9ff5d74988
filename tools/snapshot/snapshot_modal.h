// Dialogs in pictures stand where the app puts them: through the modal layer, over the window
// of the picture at the size the picture is drawn at.
#pragma once

#include "ui/common/modal_layer.h"

#include <QSize>

class QDialog;
class QWidget;

namespace tarvolin {

// The size the pictures are drawn at; main sets it from --size before any screen is made.
QSize pictureSize();
void setPictureSize(QSize size);

// Sizes `window` for the picture and opens `dialog` (a child of `window`) over it.
void openOver(QWidget *window, QDialog *dialog, ModalPlacement placement = {});

// Puts `view` into a plain dialog over `window`, as the app's openers do.
QDialog *openInDialog(QWidget *window, QWidget *view, ModalPlacement placement = {});

} // namespace tarvolin
