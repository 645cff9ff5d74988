// What the desktop asks of every app: light or dark, a factor for the size of text, and whether
// to animate. The root view combines it with the user's own settings.
#pragma once

#include "design_system/theme.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QDBusVariant;

namespace tarvolin {

class DesktopSettings : public QObject
{
    Q_OBJECT

public:
    struct Values
    {
        Brightness brightness = Brightness::Light;
        qreal textScale = 1.0;
        bool reducesMotion = false;

        bool operator==(const Values &) const = default;
    };

    // Fixed values, for a desktop that is not asked (tests, rendering screens to files).
    explicit DesktopSettings(Values values, QObject *parent = nullptr);

    // The desktop's settings portal, followed while the app runs; where the portal has no answer,
    // the toolkit's colours decide the brightness and the rest keeps its default.
    static std::unique_ptr<DesktopSettings> fromDesktop();

    const Values &values() const { return m_values; }

    // Takes one portal setting into `values`; settings it does not know, or of another type,
    // change nothing.
    static void take(Values &values, const QString &group, const QString &key,
                     const QVariant &value);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    Values m_values;
};

} // namespace tarvolin
