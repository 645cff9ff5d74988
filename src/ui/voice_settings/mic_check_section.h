// MicCheckSection: the microphone check of the voice settings: the start and stop button beside
// the live level bar, the sentence that says what to do or what went wrong, and, after a failed
// start, the link to the system's microphone settings where it helps and the error's own text.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tarvolin {

class MicCheck;
class SensitivityMeter;
class ThemedLabel;
class Voice;

class MicCheckSection : public QWidget
{
    Q_OBJECT

public:
    // `listDevices` lists the page's devices again.
    MicCheckSection(Voice &voice, std::function<void()> listDevices, QWidget *parent = nullptr);

    MicCheck &check() const { return *m_check; }
    QPushButton *button() const { return m_button; }
    SensitivityMeter *bar() const { return m_bar; }
    QLabel *sentence() const;
    QLabel *errorText() const { return m_error; }
    // None where the system has no such settings page.
    QWidget *settingsLink() const { return m_link; }

private:
    void refresh();

    Voice &m_voice;
    MicCheck *m_check;
    QPushButton *m_button;
    SensitivityMeter *m_bar;
    ThemedLabel *m_sentence;
    QWidget *m_link = nullptr;
    QLabel *m_error;
};

} // namespace tarvolin
