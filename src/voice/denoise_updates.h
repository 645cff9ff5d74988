// Keeps the host's capture denoiser configured as the preferences say: once at start, after
// every change that alters the configuration, and again before capture for as long as the host
// had no audio processing to put the denoiser in (the media module loads with the first call).
#pragma once

#include "api/task_scope.h"
#include "state/preferences/denoise_config.h"
#include "voice/denoise_native.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tarvolin {

class Preferences;

class DenoiseUpdates : public QObject
{
    Q_OBJECT

public:
    // The preferences outlive this object.
    DenoiseUpdates(Preferences &preferences, std::shared_ptr<const Denoise> denoise, QObject *parent = nullptr);

    // Sends the configuration again unless the host already said its denoiser is in place;
    // answers whether it is.
    QCoro::Task<bool> ensureApplied();
    bool isApplied() const { return m_applied; }
    const std::shared_ptr<const Denoise> &denoise() const { return m_denoise; }

private:
    void onPreferencesChanged();
    QCoro::Task<bool> send(DenoiseConfig config);

    Preferences &m_preferences;
    std::shared_ptr<const Denoise> m_denoise;
    // What the preference listener sent last; the configuration sent at start is not it.
    std::optional<DenoiseConfig> m_lastSent;
    bool m_applied = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
