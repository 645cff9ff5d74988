// MicSilentNote: the warning that the microphone sends no sound, with advice and a button that
// opens the voice settings to check it. Announced to screen readers as it appears.
#pragma once

#include "ui/voice_panels/voice_panel_text.h"

#include <QWidget>

#include <functional>

namespace tarvolin {

class Voice;

class MicSilentNote : public QWidget
{
    Q_OBJECT

public:
    MicSilentNote(const Voice &voice, const MicAdvice &advice, std::function<void()> onVoiceSettings,
                  QWidget *parent = nullptr);

    // The advice sentence shown.
    QString advice() const { return m_advice; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_advice;
};

} // namespace tarvolin
