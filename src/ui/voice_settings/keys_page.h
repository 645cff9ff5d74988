// KeysPage: the page "Keys" of the account settings: the program's fixed shortcuts for
// reference, one binding editor per voice action, and whether the voice keys work while another
// program is in front. Every change is stored at once; a binding taken from another action
// leaves a note on the row that took it. In a Wayland session the page says that the voice keys
// work only while the window is in front: no program may observe the keys of others there.
#pragma once

#include "state/keys/voice_keys.h"

#include <QHash>
#include <QWidget>

#include <optional>
#include <utility>

namespace tarvolin {

class BindingEditor;
class Preferences;
class ThemedLabel;
class ToggleSwitch;

class KeysPage : public QWidget
{
    Q_OBJECT

public:
    // `wayland`: the session lets no program observe the keys of others.
    explicit KeysPage(Preferences &preferences, QWidget *parent = nullptr, bool wayland = inWaylandSession());

    // A Wayland session, told by the toolkit's platform or the session's type; a program on the
    // X server of a Wayland session sees the keys of the X programs alone.
    static bool waylandSession(QStringView platformName, QStringView sessionType);
    static bool inWaylandSession();

    // Binds or unbinds `action`; notes the action that lost the binding, if any.
    void set(VoiceKey action, const std::optional<Hotkey> &binding);

    // The title of an action's row, also its name in the notes.
    static QString titleOf(VoiceKey action);
    // The note on a row that took `key` from `from`.
    static QString movedNote(VoiceKey from, const Hotkey &key);

    BindingEditor *editor(VoiceKey action) const { return m_editors.value(action); }
    QString hintOf(VoiceKey action) const;
    ToggleSwitch *everywhereSwitch() const { return m_everywhere; }

private:
    void refresh();

    Preferences &m_preferences;
    // For each action that took a binding from another: (that action, the binding).
    QHash<VoiceKey, std::pair<VoiceKey, Hotkey>> m_notes;
    QHash<VoiceKey, BindingEditor *> m_editors;
    QHash<VoiceKey, ThemedLabel *> m_hints;
    ToggleSwitch *m_everywhere;
};

} // namespace tarvolin
