#include "ui/settings/alerts_page.h"

#include "l10n/l10n.h"
#include "state/preferences.h"
#include "ui/settings/drafts.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"

#include <QVBoxLayout>

using namespace settings_metrics;

namespace {

const QString kAlerts = QStringLiteral("alerts");

struct GroupTexts
{
    SoundGroup group;
    const char16_t *title;
    const char16_t *titleRu;
    const char16_t *subtitle;
    const char16_t *subtitleRu;
};

constexpr GroupTexts kGroups[] = {
    {SoundGroup::Messages, u"Messages", u"Сообщения", u"A new message or mention while another channel is open.",
     u"Новое сообщение или упоминание, когда открыт другой канал."},
    {SoundGroup::Calls, u"Calls", u"Звонки", u"An incoming call, and the ringback until someone answers.",
     u"Входящий звонок и гудки, пока собеседник не ответил."},
    {SoundGroup::Voice, u"Voice channels", u"Голосовые каналы",
     u"Joining and leaving, someone coming or going, microphone and sound, streams.",
     u"Вход и выход, кто-то зашёл или вышел, микрофон и звук, трансляции."},
    {SoundGroup::TalkKey, u"Push to talk", u"Рация", u"A click when the push-to-talk key is pressed and released.",
     u"Щелчок, когда нажата и отпущена клавиша рации."},
};

} // namespace

AlertsPage::AlertsPage(Preferences &preferences, Workspace &, QWidget *parent)
    : QWidget(parent), m_preferences(preferences)
{
    const L10n &l10n = L10n::of();
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(this);
    fill->addWidget(body);
    const QString alertsTitle = l10n.pick(u"Show notifications", u"Показывать уведомления");
    m_alerts = new ToggleSwitch(false, alertsTitle);
    connect(m_alerts, &ToggleSwitch::clicked, this, &AlertsPage::chooseAlerts);
    body->add(new SettingRow(alertsTitle,
                             l10n.pick(u"New messages in conversations and mentions of you, when Tarvolin is in the background or another channel is open.",
                                       u"Новые личные сообщения и упоминания, когда Tarvolin свёрнут или открыт другой канал."),
                             m_alerts));
    body->addSpace(mediumGap);
    body->add(settingsLabel(l10n.pick(u"In «Do not disturb» there are no notifications.",
                                      u"В режиме «Не беспокоить» уведомлений нет."),
                            note, &TarvolinPalette::textMuted, this));
    body->addSpace(largeGap);
    body->add(settingsLabel(l10n.pick(u"Sounds", u"Звуки"), heading, &TarvolinPalette::text, this));
    for (const GroupTexts &texts : kGroups) {
        const QString title = l10n.pick(texts.title, texts.titleRu);
        auto *toggle = new ToggleSwitch(false, title);
        const SoundGroup group = texts.group;
        connect(toggle, &ToggleSwitch::clicked, this, [this, group](bool on) { chooseSounds(group, on); });
        m_sounds.insert(group, toggle);
        body->add(new SettingRow(title, l10n.pick(texts.subtitle, texts.subtitleRu), toggle));
    }
    connect(&m_preferences, &Preferences::changed, this, &AlertsPage::refresh);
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
    Preferences &preferences = m_preferences;
    Drafts::change<bool>(this, kAlerts, on,
                         [&preferences](bool value) -> QCoro::Task<> {
                             preferences.setAlerts(value);
                             co_return;
                         },
                         preferences.alerts());
    refresh();
}

void AlertsPage::chooseSounds(SoundGroup group, bool on)
{
    Preferences &preferences = m_preferences;
    Drafts::change<bool>(this, soundKey(group), on,
                         [&preferences, group](bool value) -> QCoro::Task<> {
                             preferences.setSounds(group, value);
                             co_return;
                         },
                         preferences.soundsOn(group));
    refresh();
}

void AlertsPage::refresh()
{
    m_alerts->setChecked(Drafts::shown(this, kAlerts, m_preferences.alerts()));
    for (auto it = m_sounds.cbegin(); it != m_sounds.cend(); ++it)
        it.value()->setChecked(Drafts::shown(this, soundKey(it.key()), m_preferences.soundsOn(it.key())));
}
