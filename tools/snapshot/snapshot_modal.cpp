#include "snapshot_modal.h"

#include <QDialog>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

QSize &sizeInForce()
{
    static QSize size;
    return size;
}

}  // namespace

QSize pictureSize()
{
    return sizeInForce();
}

void setPictureSize(QSize size)
{
    sizeInForce() = size;
}

void openOver(QWidget *window, QDialog *dialog, ModalPlacement placement)
{
    // The layer chooses its form from the window's width when it opens.
    window->resize(pictureSize());
    ModalLayer::open(dialog, placement);
}

QDialog *openInDialog(QWidget *window, QWidget *view, ModalPlacement placement)
{
    auto *dialog = new QDialog(window);
    auto *fill = new QVBoxLayout(dialog);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(view);
    openOver(window, dialog, placement);
    return dialog;
}

} // namespace tarvolin
