/*
 * Shows two switches for one pair of values that the host reports asynchronously. Host reports,
 * draft changes and recorded clicks all end in refresh, which sets the switches from shown(), so
 * neither switch is the source of the state. A click goes through set, which records the whole
 * pair as a draft together with the job that sends it to the host, and the host's answer comes
 * back through show.
 */
#include "ui/settings/startup_page.h"

#include "l10n/l10n.h"
#include "ui/settings/drafts.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/toggle_switch.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tarvolin {

namespace {
const QString kStartup = QStringLiteral("startup");
}

StartupPage::StartupPage(const Startup *startup, QWidget *parent) : QWidget(parent), m_startup(startup)
{
    const L10n &l10n = L10n::of();
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    m_body = new SettingsBody(this);
    fill->addWidget(m_body);
    const QString openTitle = l10n.openWithWindows();
    m_open = new ToggleSwitch(false, openTitle);
    // The pair is recorded as a whole, so the minimised value now shown is carried along.
    connect(m_open, &ToggleSwitch::clicked, this, [this](bool on) { set(shown().minimized, on); });
    m_body->add(new SettingRow(openTitle,
                               l10n.tarvolinOpensWhenYouSign(),
                               m_open));
    const QString minimizedTitle = l10n.startMinimised();
    m_minimized = new ToggleSwitch(false, minimizedTitle);
    // This row is visible only while opening at sign-in is on, so the other half is true.
    connect(m_minimized, &ToggleSwitch::clicked, this, [this](bool on) { set(on, true); });
    m_minimizedRow = new SettingRow(minimizedTitle,
                                    l10n.theWindowStaysOutOf(),
                                    m_minimized);
    m_body->add(m_minimizedRow);
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &StartupPage::refresh);
    refresh();
    if (m_startup)
        m_tasks.start([&] { return read(); }, QStringLiteral("ui: launch at sign-in"));
}

QCoro::Task<> StartupPage::read()
{
    // The page can be destroyed while the read is suspended, so the pointer is tested before show
    // touches any member.
    QPointer self(this);
    std::optional<LaunchState> state;
    try {
        state = co_await m_startup->read();
    } catch (...) {
        // No host or a failing one: the page stays empty.
    }
    if (self && state)
        show(*state);
}

void StartupPage::show(const LaunchState &state)
{
    m_known = state;
    refresh();
}

LaunchState StartupPage::shown() const
{
    // Before the first report a default pair stands in, and refresh keeps the body hidden then.
    return Drafts::shown(this, kStartup, m_known.value_or(LaunchState{}));
}

void StartupPage::set(bool minimized, bool on)
{
    if (!m_known || !m_startup)
        return;
    QPointer self(this);
    const Startup *startup = m_startup;
    Drafts::change<LaunchState>(this, kStartup, LaunchState{minimized, on},
                                [self, startup](LaunchState asked) -> QCoro::Task<> {
                                    // What the host holds becomes the known state, not what was
                                    // asked: asked {true, true} but answered {false, true},
                                    // m_known has minimized false.
                                    const LaunchState held = co_await startup->set(asked.minimized, asked.on);
                                    if (self)
                                        self->show(held);
                                },
                                *m_known);
    refresh();
}

void StartupPage::refresh()
{
    m_body->setVisible(m_known.has_value());
    const LaunchState state = shown();
    m_open->setChecked(state.on);
    m_minimized->setChecked(state.minimized);
    m_minimizedRow->setVisible(state.on);
}

} // namespace tarvolin
