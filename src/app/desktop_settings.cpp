/*
 * Reads the desktop's look once from the settings portal over the session bus, then follows the
 * portal's change signal. Both paths pass each setting through take, which edits a Values in
 * place, so a setting that is missing or unusable leaves the earlier value standing. Brightness
 * starts from the toolkit's palette, so the application object must exist before fromDesktop runs.
 */
#include "app/desktop_settings.h"

#include "app/app_logging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace tarvolin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
// The portal answers at once when it runs; start-up waits no longer than this when it does not.
constexpr int kAnswerMs = 300;

// The appearance portal's colour scheme: 1 prefers dark, 2 prefers light, 0 says nothing.
constexpr uint kPrefersDark = 1;
constexpr uint kPrefersLight = 2;

Brightness toolkitBrightness()
{
    // Lightness runs from 0 to 255: a window colour of 127 counts as dark, 128 as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::Dark
                                                                               : Brightness::Light;
}

// A portal value arrives wrapped in as many variants as the portal's version adds.
QVariant unwrapped(QVariant value)
{
    // Each turn peels one layer, so a double wrapped twice takes two turns and a bare one none;
    // take can then test the plain type.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopSettings::DesktopSettings(Values values, QObject *parent)
    : QObject(parent), m_values(values)
{
}

std::unique_ptr<DesktopSettings> DesktopSettings::fromDesktop()
{
    Values values{.brightness = toolkitBrightness()};
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus nothing is subscribed, so these values hold for the whole run.
    if (!bus.isConnected())
        return std::make_unique<DesktopSettings>(values);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("ReadAll"));
    call << QStringList{kInterfaceGroup, kAppearanceGroup};
    // Blocks the calling thread; a timeout comes back as an error message and ends in the else
    // branch.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        QMap<QString, QVariantMap> groups;
        reply.arguments().constFirst().value<QDBusArgument>() >> groups;
        for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
            for (auto setting = group->cbegin(); setting != group->cend(); ++setting)
                take(values, group.key(), setting.key(), setting.value());
        }
    } else {
        // Common outside a full desktop: the toolkit's own view of the desktop stands in.
        qCDebug(lcApp).noquote() << "no desktop settings portal:" << reply.errorMessage();
    }

    auto settings = std::make_unique<DesktopSettings>(values);
    // Subscribed even when the read failed, so later changes can still arrive. The signal covers
    // other groups too, which take ignores.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), settings.get(),
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    return settings;
}

void DesktopSettings::take(Values &values, const QString &group, const QString &key,
                           const QVariant &given)
{
    const QVariant value = unwrapped(given);
    if (group == kInterfaceGroup && key == u"text-scaling-factor"
        && value.userType() == QMetaType::Double) {
        // A zero, negative, infinite or NaN factor is dropped and the scale already held stays.
        const double factor = value.toDouble();
        if (std::isfinite(factor) && factor > 0)
            values.textScale = factor;
    } else if (group == kInterfaceGroup && key == u"enable-animations"
               && value.userType() == QMetaType::Bool) {
        // The sense flips here: animations disabled means reduced motion.
        values.reducesMotion = !value.toBool();
    } else if (group == kAppearanceGroup && key == u"color-scheme"
               && value.userType() == QMetaType::UInt) {
        // A 0 keeps the brightness already held: the toolkit's at start, the last one taken
        // afterwards.
        if (value.toUInt() == kPrefersDark)
            values.brightness = Brightness::Dark;
        else if (value.toUInt() == kPrefersLight)
            values.brightness = Brightness::Light;
    }
}

void DesktopSettings::onSettingChanged(const QString &group, const QString &key,
                                       const QDBusVariant &value)
{
    // Taken into a copy, so that an unknown setting or a repeated value compares equal and emits
    // nothing.
    Values next = m_values;
    take(next, group, key, value.variant());
    if (next == m_values)
        return;
    // Stored before the signal, so a listener that calls values() reads the new state.
    m_values = next;
    Q_EMIT changed();
}

} // namespace tarvolin
