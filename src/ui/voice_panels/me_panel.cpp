/*
 * Lays out the own account beside the voice and settings buttons. The constructor builds the row
 * once; after that `refresh` writes the account's current data into the same widgets whenever the
 * account or the language changes. The account area and its labels must exist before the first
 * `refresh`, which uses them unchecked.
 */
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
#include "state/store/account.h"
#include "state/store/workspace.h"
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
        // Touch platforms get the microphone and sound buttons without the device menus beside
        // them.
        const bool menus = !touchPlatform();
        buttons->addWidget(new MicButton(*voice, panelButton, false, this));
        if (menus)
            buttons->addWidget(new DeviceMenu(*voice, AudioDirection::Input, onVoiceSettings, panelButton, this));
        buttons->addWidget(new SoundButton(*voice, panelButton, false, this));
        if (menus)
            buttons->addWidget(new DeviceMenu(*voice, AudioDirection::Output, onVoiceSettings, panelButton, this));
    }
    // Passing no title opens the settings at their default page. The callback is tested at the
    // click, so a panel without one still shows the button.
    buttons->addWidget(new PanelButton(QStringLiteral("settings"), L10n::of().settings(), [this] {
        if (m_onSettings)
            m_onSettings(std::nullopt);
    }, nullptr, nullptr, panelButton, this));
    layout->addLayout(buttons);
    // Goes in before the buttons and takes all the spare width, which keeps the buttons at the
    // right edge and lets a long name be elided.
    layout->insertWidget(0, makeAccount(), 1);
    connect(&m_workspace.account(), &Account::changed, this, &MePanel::refresh);
    // The labels are made empty, and the signal above reports later changes only, so the first
    // fill is done by hand.
    refresh();
}

QString MePanel::name() const
{
    return m_name->text();
}

QString MePanel::status() const
{
    return m_status->text();
}

void MePanel::changeEvent(QEvent *event)
{
    // The status name is a translated word and has to be fetched again in the new language.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

// Builds the clickable account area and keeps pointers to the parts that `refresh` updates. The
// texts stay empty here.
QWidget *MePanel::makeAccount()
{
    auto *account = new TapArea(this);
    auto *inside = new QHBoxLayout(account);
    inside->setContentsMargins(4, 4, 4, 4);
    inside->setSpacing(panelSpacing);
    m_avatar = new Avatar({.size = meAvatar}, account);
    inside->addWidget(m_avatar);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    m_name = new ElidedLabel({}, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, account);
    lines->addWidget(m_name);
    m_status = new ElidedLabel({}, tokens::labelMedium, &TarvolinPalette::textMuted, account);
    lines->addWidget(m_status);
    inside->addLayout(lines, 1);
    // Decided once, when the panel is built. Without a profile to open, the area is disabled,
    // shows the plain arrow and has no click handler.
    const bool profile = m_people && m_people->canOpenProfile();
    account->setEnabled(profile);
    account->setCursor(profile ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (profile) {
        connect(account, &QAbstractButton::clicked, this, [this, account] {
            // The rectangle is worked out at the click, in window coordinates, so it is right
            // after the panel has moved. The account's id is read then too. `m_people` is a plain
            // pointer and must outlive the panel.
            m_people->openProfile(account, QRect(account->mapTo(window(), QPoint(0, 0)), account->size()),
                                  m_workspace.account().me().id);
        });
    }
    m_account = account;
    return account;
}

// Changes the existing widgets instead of building new ones, so the click handler and the layout
// stay as they are. An account without a picture passes an empty address to the avatar.
void MePanel::refresh()
{
    const Me &me = m_workspace.account().me();
    m_avatar->setLook({.name = me.displayName, .picture = me.avatarUrl.value_or(QString()), .size = meAvatar,
                       .status = me.status});
    m_name->setText(me.displayName);
    m_status->setText(statusName(L10n::of(), me.status));
    // The tap area has no text of its own, so screen readers get the name from here.
    m_account->setAccessibleName(me.displayName);
}

} // namespace tarvolin
