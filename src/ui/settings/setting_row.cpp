/*
 * Lays out a title over a subtitle with an optional control after them, and lets the subtitle
 * change later. An empty subtitle is hidden rather than left blank, both at construction and in
 * setSubtitle().
 */
#include "ui/settings/setting_row.h"

#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

SettingRow::SettingRow(const QString &title, const QString &subtitle, QWidget *control, QWidget *parent)
    : QWidget(parent), m_control(control)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, rowPaddingY, 0, rowPaddingY);
    row->setSpacing(rowControlGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(subtitleGap);
    m_title = settingsLabel(title, rowTitle, &TarvolinPalette::text, this);
    m_subtitle = settingsLabel(subtitle, rowSubtitle, &TarvolinPalette::textSecondary, this);
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The stretch gives the spare width to the texts, which keeps the control at the end.
    row->addLayout(texts, 1);
    if (control) {
        control->setParent(this);
        row->addWidget(control, 0, Qt::AlignVCenter);
    }
}

QString SettingRow::title() const
{
    return m_title->text();
}

QString SettingRow::subtitle() const
{
    return m_subtitle->text();
}

void SettingRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    // The layout skips a hidden label together with the spacing before it, so the title stands
    // alone.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

} // namespace tarvolin
