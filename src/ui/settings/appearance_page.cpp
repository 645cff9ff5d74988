/*
 * Lays out the controls for language, theme, message density, text size and reduced motion, and
 * keeps them in step with the preferences. A control calls its choose method, which gives Drafts a
 * key, the new value, the stored one and a function that writes it; refresh then shows what Drafts
 * answers for each key. The theme tiles are the exception: they are given the preferences directly
 * and are only repainted here. refresh also runs when the preferences or drafts change, so it has
 * to move the slider without waking its signal.
 */
#include "ui/settings/appearance_page.h"

#include "design_system/segments.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/settings/drafts.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/theme_tiles.h"
#include "ui/settings/toggle_switch.h"

#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// Each of these keys is used twice, by a choose method and by refresh, and ties the pending value
// to its control.
const QString kLocale = QStringLiteral("locale");
const QString kDense = QStringLiteral("dense");
const QString kScale = QStringLiteral("textScale");
const QString kMotion = QStringLiteral("reduceMotion");

} // namespace

AppearancePage::AppearancePage(Preferences &preferences, std::function<QWidget *(QWidget *)> chatBackground,
                               QWidget *parent)
    : QWidget(parent), m_preferences(preferences)
{
    const L10n &l10n = L10n::of();
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(this);
    fill->addWidget(body);
    // This name hides the text style `heading`, so the style is written with its namespace from
    // here on.
    auto heading = [&](const QString &text) {
        body->add(settingsLabel(text, settings_metrics::heading, &TarvolinPalette::text, this));
        body->addSpace(gap);
    };

    heading(l10n.languageHeading());
    // The empty code is the system's language, matching what storedLocale returns when no locale
    // is set. The selection starts empty and is filled by refresh; the handler reads the first
    // element unasked, so a pick must hold one.
    m_locale = new Segments<QString>(
        {{QString(), l10n.system()},
         {QStringLiteral("ru"), QStringLiteral("Русский")},
         {QStringLiteral("en"), QStringLiteral("English")}},
        {}, [this](const QSet<QString> &picked) { chooseLocale(*picked.begin()); });
    body->add(m_locale);
    body->addSpace(largeGap);

    heading(l10n.theme());
    m_tiles = new ThemeTiles(preferences);
    body->add(m_tiles);
    body->addSpace(largeGap);

    heading(l10n.messageDensity());
    m_density = new Segments<bool>({{false, l10n.cozy()},
                                    {true, l10n.compact()}},
                                   {}, [this](const QSet<bool> &picked) { chooseDense(*picked.begin()); });
    body->add(m_density);
    body->addSpace(smallGap);
    m_densityHint = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, this);
    body->add(m_densityHint);
    body->addSpace(largeGap);

    // Left empty because the text carries the percentage, which refresh writes.
    m_scaleHeading = settingsLabel(QString(), settings_metrics::heading, &TarvolinPalette::text, this);
    body->add(m_scaleHeading);
    m_scale = new QSlider(Qt::Horizontal);
    // The slider counts whole percent, so a scale of 1.15 is 115 here.
    m_scale->setRange(scaleLowest, scaleHighest);
    m_scale->setSingleStep(scaleStep);
    m_scale->setPageStep(scaleStep);
    m_scale->setTickInterval(scaleStep);
    m_scale->setAccessibleName(l10n.textSize());
    connect(m_scale, &QSlider::valueChanged, this, [this](int value) {
        // Only whole steps of 5 %.
        const int stepped = qRound(value / double(scaleStep)) * scaleStep;
        // A drag to 113 gives 22.6 steps, rounded to 23, so 115 and a scale of 1.15. The refresh
        // inside chooseScale then moves the handle itself to 115.
        chooseScale(stepped / 100.0);
    });
    body->add(m_scale);
    body->addSpace(largeGap);

    m_motion = new ToggleSwitch(false, l10n.reduceMotion());
    connect(m_motion, &ToggleSwitch::clicked, this, [this](bool on) { chooseReduceMotion(on); });
    body->add(new SettingRow(l10n.reduceMotion(),
                             l10n.windowsAndTransitionsAppearAt(),
                             m_motion));
    if (chatBackground)
        body->add(chatBackground(body->column()));

    connect(&m_preferences, &Preferences::changed, this, &AppearancePage::refresh);
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &AppearancePage::refresh);
    refresh();
}

// Only the language counts: a stored `en_GB` gives "en", which is the code of a segment.
QString AppearancePage::storedLocale(const Preferences &preferences)
{
    const std::optional<QLocale> &locale = preferences.locale();
    return locale ? QLocale::languageToCode(locale->language()) : QString();
}

QString AppearancePage::scaleHeading(double scale)
{
    // Rounded, not cut: 1.15 * 100 comes out just under 115 in floating point and would be cut to
    // 114.
    const QString percent = QString::number(std::lround(scale * 100)) + u'%';
    return L10n::of().textSizePrefix() + percent;
}

void AppearancePage::chooseLocale(const QString &code)
{
    Preferences &preferences = m_preferences;
    // Drafts::change takes a writer that returns a task, so this one is a coroutine though it
    // waits for nothing. The value is passed by copy and so lives in the coroutine itself.
    Drafts::change<QString>(this, kLocale, code,
                            [&preferences](QString value) -> QCoro::Task<> {
                                // An empty code is stored as no locale at all, which storedLocale
                                // turns back into the empty code.
                                preferences.setLocale(value.isEmpty() ? std::nullopt
                                                                      : std::optional(QLocale(value)));
                                co_return;
                            },
                            storedLocale(preferences));
    refresh();
}

void AppearancePage::chooseDense(bool dense)
{
    Preferences &preferences = m_preferences;
    Drafts::changeSetting<bool>(
        this, kDense, dense, [&preferences](bool value) { preferences.setDense(value); },
        preferences.dense());
    refresh();
}

void AppearancePage::chooseScale(double scale)
{
    Preferences &preferences = m_preferences;
    // The stored scale is kept with two decimals; compare in whole percent.
    const double stored = std::lround(preferences.textScale() * 100) / 100.0;
    // Both sides come from a whole number divided by 100, so equal percentages are equal doubles:
    // a kept 1.1500001 rounds to 115 and gives 1.15, exactly what the slider sends for 115.
    Drafts::changeSetting<double>(
        this, kScale, scale, [&preferences](double value) { preferences.setTextScale(value); },
        stored);
    refresh();
}

void AppearancePage::chooseReduceMotion(bool on)
{
    Preferences &preferences = m_preferences;
    Drafts::changeSetting<bool>(
        this, kMotion, on, [&preferences](bool value) { preferences.setReduceMotion(value); },
        preferences.reduceMotion());
    refresh();
}

void AppearancePage::refresh()
{
    const L10n &l10n = L10n::of();
    // The member has the base type, and this cast is not checked: it must name the type the
    // constructor made, here and for the density below.
    static_cast<Segments<QString> *>(m_locale)->setSelected(
        {Drafts::shown(this, kLocale, storedLocale(m_preferences))});
    const bool dense = Drafts::shown(this, kDense, m_preferences.dense());
    static_cast<Segments<bool> *>(m_density)->setSelected({dense});
    // Follows the density shown, so the hint changes with a pending choice too.
    m_densityHint->setText(dense ? l10n.noAvatarsTheTimeOn()
                                 : l10n.avatarsAndNamesAboveMessages());
    const double stored = std::lround(m_preferences.textScale() * 100) / 100.0;
    const double scale = Drafts::shown(this, kScale, stored);
    m_scaleHeading->setText(scaleHeading(scale));
    // Without this, setValue would call chooseScale for a value that is only being shown: a stored
    // 1.12 would come back as a choice of 1.1. The signals stay blocked until the function ends.
    const QSignalBlocker quiet(m_scale);
    m_scale->setValue(int(std::lround(scale * 100)));
    m_scale->setAccessibleDescription(QString::number(std::lround(scale * 100)) + u'%');
    m_motion->setChecked(Drafts::shown(this, kMotion, m_preferences.reduceMotion()));
    m_tiles->update();
}

} // namespace tarvolin
