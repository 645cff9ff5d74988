/*
 * Builds the heading as one row without margins. The text has the only stretch, so it takes the
 * spare width and pushes the trailing view to the end.
 */
#include "ui/common/group_label.h"

#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"
#include "ui/common/views_metrics.h"

#include <QHBoxLayout>

namespace tarvolin {

GroupLabel::GroupLabel(const QString &text, const QString &icon, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    using namespace views_metrics;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (!icon.isEmpty()) {
        row->addWidget(new ThemedIcon(icon, groupLabelIcon, &TarvolinPalette::textMuted, this));
        row->addSpacing(groupLabelIconGap);
    }
    m_text = new ElidedLabel(text, groupLabel, &TarvolinPalette::textMuted, this);
    row->addWidget(m_text, 1);
    // Adding it to the row makes this widget its parent, and with that its owner.
    if (trailing)
        row->addWidget(trailing);
}

QString GroupLabel::text() const
{
    return m_text->text();
}

} // namespace tarvolin
