#include "ui/voice_panels/me_panel.h"

#include "ui/voice_panels/tap_area.h"
#include "ui/voice_panels/voice_panels_metrics.h"

#include "ui/actions/person_actions.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/formatters.h"
#include "ui/voice/device_menu.h"
#include "ui/voice/mic_button.h"
#include "ui/voice/panel_button.h"
#include "ui/voice/sound_button.h"
#include "ui/voice/voice_palette.h"

#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/account.h"
#include "state/workspace.h"
#include "voice/voice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolin {

using namespace voice_panels_metrics;

MePanel::MePanel(Workspace &workspace, Voice *voice, std::function<void(std::optional<QString>)> onSettings,
                 std::function<void()> onVoiceSettings, PersonActions *people, QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_onSettings(std::move(onSettings)), m_people(people)
{
    setMinimumHeight(mePanelMinHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(panelSpacing, 0, panelSpacing, 0);
    layout->setSpacing(4);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    if (voice) {
        const bool menus = !touchPlatform();
        buttons->addWidget(new MicButton(*voice, panelButton, false, this));
        if (menus)
            buttons->addWidget(new DeviceMenu(*voice, AudioDirection::Input, onVoiceSettings, panelButton, this));
        buttons->addWidget(new SoundButton(*voice, panelButton, false, this));
        if (menus)
            buttons->addWidget(new DeviceMenu(*voice, AudioDirection::Output, onVoiceSettings, panelButton, this));
    }
    buttons->addWidget(new PanelButton(QStringLiteral("settings"), L10n::of().settings(), [this] {
        if (m_onSettings)
            m_onSettings(std::nullopt);
    }, nullptr, nullptr, panelButton, this));
    layout->addLayout(buttons);
    connect(&m_workspace, &Workspace::changed, this, &MePanel::rebuild);
    rebuild();
}

QString MePanel::name() const
{
    return m_name;
}

QString MePanel::status() const
{
    return m_status;
}

void MePanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

void MePanel::rebuild()
{
    const L10n &l10n = L10n::of();
    const Me &me = m_workspace.account().me();
    m_name = me.displayName;
    m_status = statusName(l10n, me.status);
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, m_content, 1);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    auto *account = new TapArea(m_content);
    auto *inside = new QHBoxLayout(account);
    inside->setContentsMargins(4, 4, 4, 4);
    inside->setSpacing(panelSpacing);
    inside->addWidget(new Avatar({.name = me.displayName, .picture = me.avatarUrl.value_or(QString()),
                                  .size = meAvatar, .status = me.status}, account));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(new ElidedLabel(m_name, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, account));
    lines->addWidget(new ElidedLabel(m_status, tokens::labelMedium, &TarvolinPalette::textMuted, account));
    inside->addLayout(lines, 1);
    account->setAccessibleName(m_name);
    const bool profile = m_people && m_people->canOpenProfile();
    account->setEnabled(profile);
    account->setCursor(profile ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (profile) {
        connect(account, &QAbstractButton::clicked, this, [this, account, id = me.id] {
            m_people->openProfile(account, QRect(account->mapTo(window(), QPoint(0, 0)), account->size()), id);
        });
    }
    row->addWidget(account, 1);
}

} // namespace tarvolin
