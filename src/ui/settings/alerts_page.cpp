/*
 * Shows a switch for notifications and one for each sound group of a fixed table. A click goes to
 * Drafts under the setting's key, together with the stored value and a function that writes the
 * new one. refresh then sets the switches to what Drafts says to show, and runs again whenever the
 * preferences or the drafts change.
 */
#include "ui/settings/alerts_page.h"

#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/settings/drafts.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"

#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// chooseAlerts and refresh must use the same key, or the switch would not show its own pending
// change.
const QString kAlerts = QStringLiteral("alerts");

// The texts are pointers to members, not strings, so the table can be constexpr while the words
// are looked up as the page is made.
struct GroupTexts
{
    SoundGroup group;
    TextTable::Text title;
    TextTable::Text subtitle;
};

// The order here is the order of the rows. A group left out gets no switch, and soundSwitch
// returns null for it.
constexpr GroupTexts kGroups[] = {
    {SoundGroup::Messages, &L10n::messages, &L10n::aNewMessageOrMention},
    {SoundGroup::Calls, &L10n::calls, &L10n::anIncomingCallAndThe},
    {SoundGroup::Voice, &L10n::voiceChannels, &L10n::joiningAndLeavingSomeoneComing},
    {SoundGroup::TalkKey, &L10n::pushToTalk, &L10n::aClickWhenThePush},
};

} // namespace

AlertsPage::AlertsPage(Preferences &preferences, Workspace &,
                       std::function<QWidget *(QWidget *parent)> partnerBlock, QWidget *parent)
    : QWidget(parent), m_preferences(preferences)
{
    const L10n &l10n = L10n::of();
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(this);
    fill->addWidget(body);
    const QString alertsTitle = l10n.showNotifications();
    // Starts off whatever is stored; the refresh that ends the constructor sets the real state.
    m_alerts = new ToggleSwitch(false, alertsTitle);
    connect(m_alerts, &ToggleSwitch::clicked, this, &AlertsPage::chooseAlerts);
    body->add(new SettingRow(alertsTitle,
                             l10n.newMessagesInConversationsAnd(),
                             m_alerts));
    body->addSpace(mediumGap);
    body->add(settingsLabel(l10n.inDoNotDisturbThere(),
                            note, &TarvolinPalette::textMuted, this));
    body->addSpace(largeGap);
    body->add(settingsLabel(l10n.sounds(), heading, &TarvolinPalette::text, this));
    for (const GroupTexts &texts : kGroups) {
        const QString title = l10n.text(texts.title);
        auto *toggle = new ToggleSwitch(false, title);
        const SoundGroup group = texts.group;
        connect(toggle, &ToggleSwitch::clicked, this, [this, group](bool on) { chooseSounds(group, on); });
        m_sounds.insert(group, toggle);
        body->add(new SettingRow(title, l10n.text(texts.subtitle), toggle));
    }
    if (partnerBlock) {
        body->addSpace(largeGap);
        body->add(partnerBlock(this));
    }
    connect(&m_preferences, &Preferences::changed, this, &AlertsPage::refresh);
    // A page with no Drafts above it is allowed: it then follows the preferences alone.
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &AlertsPage::refresh);
    refresh();
}

QString AlertsPage::soundKey(SoundGroup group)
{
    return QStringLiteral("sounds-") + nameOf(group);
}

void AlertsPage::chooseAlerts(bool on)
{
    // The writer captures the preferences and not the page, so it can run later without needing
    // the page.
    Preferences &preferences = m_preferences;
    Drafts::changeSetting<bool>(
        this, kAlerts, on, [&preferences](bool value) { preferences.setAlerts(value); },
        preferences.alerts());
    refresh();
}

void AlertsPage::chooseSounds(SoundGroup group, bool on)
{
    Preferences &preferences = m_preferences;
    Drafts::changeSetting<bool>(
        this, soundKey(group), on,
        [&preferences, group](bool value) { preferences.setSounds(group, value); },
        preferences.soundsOn(group));
    // Brings the switch in line at once, without relying on a signal to arrive.
    refresh();
}

void AlertsPage::refresh()
{
    m_alerts->setChecked(Drafts::shown(this, kAlerts, m_preferences.alerts()));
    for (auto it = m_sounds.cbegin(); it != m_sounds.cend(); ++it)
        it.value()->setChecked(Drafts::shown(this, soundKey(it.key()), m_preferences.soundsOn(it.key())));
}

} // namespace tarvolin
