#include "voice/denoise_updates.h"

#include "state/preferences/preferences.h"

#include <QPointer>

namespace tarvolin {

DenoiseUpdates::DenoiseUpdates(Preferences &preferences, std::shared_ptr<const Denoise> denoise, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_denoise(std::move(denoise))
{
    connect(&m_preferences, &Preferences::changed, this, &DenoiseUpdates::onPreferencesChanged);
    m_tasks.start([this] { return send(DenoiseConfig::of(m_preferences)); }, QStringLiteral("denoise: configure"));
}

void DenoiseUpdates::onPreferencesChanged()
{
    const DenoiseConfig config = DenoiseConfig::of(m_preferences);
    if (m_lastSent == config)
        return;
    m_lastSent = config;
    m_tasks.start([this, config] { return send(config); }, QStringLiteral("denoise: configure"));
}

QCoro::Task<bool> DenoiseUpdates::ensureApplied()
{
    if (m_applied)
        co_return true;
    co_return co_await send(DenoiseConfig::of(m_preferences));
}

QCoro::Task<bool> DenoiseUpdates::send(DenoiseConfig config)
{
    QPointer self(this);
    // The channel object may outlive us while the call runs.
    const std::shared_ptr<const Denoise> denoise = m_denoise;
    const bool applied = co_await denoise->configure(config);
    if (!self)
        co_return applied;
    // Once in place, the host's denoiser stays: a later false is a host gone, not a retry.
    m_applied = m_applied || applied;
    co_return applied;
}

} // namespace tarvolin
