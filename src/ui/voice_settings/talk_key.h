// TalkKey: the push-to-talk key of the voice settings. "Choose" listens for one key; the key
// pressed is stored at once with push to talk on, outside the page's pending edits.
#pragma once

#include "ui/voice_settings/key_catcher.h"

class QPushButton;

namespace tarvolin {

class Keycap;
class Preferences;
class ThemedLabel;

class TalkKey : public KeyCatcher
{
    Q_OBJECT

public:
    explicit TalkKey(Preferences &preferences, QWidget *parent = nullptr);

    QString text() const;
    Keycap *cap() const { return m_cap; }
    QPushButton *chooseButton() const { return m_choose; }

protected:
    void caught(const QKeyEvent &event) override;
    void listeningChanged() override { refresh(); }

private:
    void refresh();

    Preferences &m_preferences;
    ThemedLabel *m_text;
    Keycap *m_cap;
    QPushButton *m_choose;
};

} // namespace tarvolin
