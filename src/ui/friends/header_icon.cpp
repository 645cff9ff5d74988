/*
 * Wraps a themed icon in a box whose margins hold it off its neighbours.
 */
#include "ui/friends/header_icon.h"

#include "design_system/palette.h"
#include "ui/common/themed_icon.h"
#include "ui/friends/friends_metrics.h"

#include <QHBoxLayout>

namespace tarvolin {

QWidget *headerIcon(const QString &icon)
{
    using namespace friends_metrics;
    // Made without a parent: the caller has to give it one or delete it.
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(headerIconInsetX, 0, headerIconGap, 0);
    row->addWidget(new ThemedIcon(icon, headerIconSize, &TarvolinPalette::textMuted, box));
    return box;
}

} // namespace tarvolin
