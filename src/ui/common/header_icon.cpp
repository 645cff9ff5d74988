/*
 * Wraps a themed icon in a box that asks for 16 + 20 + 12 = 48 pixels across. The box has no
 * parent yet, so the caller has to give it one.
 */
#include "ui/common/header_icon.h"

#include "design_system/palette.h"
#include "ui/common/themed_icon.h"

#include <QHBoxLayout>

namespace tarvolin {

namespace {

constexpr int kSize = 20;
constexpr int kInsetX = 16;
constexpr int kGap = 12;

} // namespace

QWidget *headerIcon(const QString &icon)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(kInsetX, 0, kGap, 0);
    row->addWidget(new ThemedIcon(icon, kSize, &TarvolinPalette::textMuted, box));
    return box;
}

} // namespace tarvolin
