/*
 * Builds the page of keyboard shortcuts and keeps its editable voice rows in step with the stored
 * preferences. The constructor lays out fixed rows, whose texts and caps are set once, then walks
 * kVoiceRows to make one editor and one hint label per voice action. A binding chosen in an editor
 * goes through set(), which stores it, updates the note for that action and calls refresh().
 * refresh() also follows the preferences' change signal, so a change made elsewhere reaches the
 * page by the same path. It reads bindings and the switch from the preferences; the notes live in
 * the page and vanish with it.
 */
#include "ui/voice_settings/keys_page.h"

#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/common/keycap.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"
#include "ui/voice_settings/binding_editor.h"
#include "ui/voice_settings/voice_settings_metrics.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// A fixed row, for reading. The texts are held as references to L10n entries and become strings
// when l10n.text() is called.
struct Shortcut
{
    TextTable::Text title;
    QStringList caps;
    TextTable::Text hint;   // none: no hint
};

// A row whose key the user can change. The hint is not optional here: refresh() puts it back
// whenever the row has no note.
struct VoiceRow
{
    VoiceKey action;
    TextTable::Text title;
    TextTable::Text hint;
};

// The order here is the order on the page. The constructor, refresh() and titleOf() all walk this
// table, so an action added here gets its editor, hint and title together.
constexpr VoiceRow kVoiceRows[] = {
    {VoiceKey::Talk, &L10n::pushToTalkAction, &L10n::holdToSpeak},
    {VoiceKey::Mute, &L10n::microphoneOnOff, &L10n::likeTheMicrophoneButton},
    {VoiceKey::Deafen, &L10n::soundOnOff, &L10n::turnsOffSoundAndMicrophone},
    {VoiceKey::Mode, &L10n::pushToTalkModeKey, &L10n::switchesWithVoiceActivity},
};

// One row: the title over its hint, and the caps or the control at the end.
QWidget *shortcutRow(const QString &title, ThemedLabel *hint, QWidget *end)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, rowPaddingY, 0, rowPaddingY);
    line->setSpacing(rowControlGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(subtitleGap);
    texts->addWidget(settingsLabel(title, rowTitle, &TarvolinPalette::text, row));
    // The hint and the end widget may arrive with another parent or none; both are handed to the
    // row, which then owns them.
    if (hint) {
        hint->setParent(row);
        texts->addWidget(hint);
    }
    // The texts take all the spare width, which pushes the caps or the control to the far edge.
    line->addLayout(texts, 1);
    end->setParent(row);
    line->addWidget(end, 0, Qt::AlignVCenter);
    return row;
}

QWidget *caps(const QStringList &labels)
{
    // Made without a parent; shortcutRow() gives the holder to its row.
    auto *holder = new QWidget;
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(voice_settings_metrics::capGap);
    for (const QString &label : labels)
        line->addWidget(new Keycap(label, true, holder));
    return holder;
}

} // namespace

// refresh() must come last: it uses the editor and label of every voice row and the switch without
// checking for null, so all of them have to exist by then.
KeysPage::KeysPage(Preferences &preferences, QWidget *parent, bool wayland)
    : QWidget(parent), m_preferences(preferences)
{
    const L10n &l10n = L10n::of();
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(this);
    fill->addWidget(body);
    const auto group = [&](const QString &name) {
        body->add(settingsLabel(name.toUpper(), voice_settings_metrics::groupHeading,
                                &TarvolinPalette::textMuted, this));
    };
    const auto hint = [this](const QString &text) {
        return settingsLabel(text, rowSubtitle, &TarvolinPalette::textSecondary, this);
    };
    const auto shortcuts = [&](std::initializer_list<Shortcut> rows) {
        for (const Shortcut &row : rows)
            body->add(shortcutRow(l10n.text(row.title), row.hint ? hint(l10n.text(row.hint)) : nullptr,
                                  caps(row.caps)));
        body->addSpace(voice_settings_metrics::groupGap);
    };

    group(l10n.keysGo());
    shortcuts({{&L10n::quickSwitcher, {QStringLiteral("Ctrl"), QStringLiteral("K")}, &L10n::quickSwitcherHint},
               {&L10n::searchInMessages, {QStringLiteral("Ctrl"), QStringLiteral("F")}, nullptr},
               {&L10n::closeAWindowOrMenu, {QStringLiteral("Esc")}, &L10n::focusGoesBack}});
    group(l10n.keysWrite());
    shortcuts({{&L10n::newLine, {QStringLiteral("Shift"), QStringLiteral("Enter")}, nullptr},
               {&L10n::editMyLastMessage, {QStringLiteral("↑")}, &L10n::whenTheFieldIsEmpty}});

    group(l10n.voice());
    for (const VoiceRow &row : kVoiceRows) {
        // The callback outlives this turn of the loop, so it captures the action by value.
        const VoiceKey action = row.action;
        auto *editor = new BindingEditor(action == VoiceKey::Talk, [this, action](const std::optional<Hotkey> &key) {
            set(action, key);
        });
        // The editor's own name is its key: the action it binds is read with it.
        editor->setAccessibleDescription(l10n.text(row.title));
        ThemedLabel *label = hint(l10n.text(row.hint));
        m_editors.insert(action, editor);
        m_hints.insert(action, label);
        body->add(shortcutRow(l10n.text(row.title), label, editor));
    }
    // The initial false is a placeholder until refresh() at the end of the constructor sets the
    // stored state.
    m_everywhere = new ToggleSwitch(false, l10n.workWhileMinimised());
    connect(m_everywhere, &ToggleSwitch::clicked, this,
            [this](bool on) { m_preferences.setKeysEverywhere(on); });
    body->add(new SettingRow(l10n.workWhileMinimised(), l10n.voiceKeysWorkInGames(), m_everywhere));
    if (wayland)
        body->add(settingsLabel(l10n.voiceKeysOnlyInFront(), rowSubtitle, &TarvolinPalette::warning, this));

    connect(&m_preferences, &Preferences::changed, this, &KeysPage::refresh);
    refresh();
}

bool KeysPage::waylandSession(QStringView platformName, QStringView sessionType)
{
    // Either sign is enough. The prefix test also accepts "wayland-egl"; platform "xcb" with
    // session type "wayland" counts too, which is an X program inside a Wayland session. "xcb"
    // with "x11" gives false.
    return platformName.startsWith(u"wayland") || sessionType.compare(u"wayland", Qt::CaseInsensitive) == 0;
}

bool KeysPage::inWaylandSession()
{
    // Both strings are temporaries that last until the call returns, long enough for the views
    // taken of them. With the variable unset, the platform name alone decides.
    return waylandSession(QGuiApplication::platformName(), qEnvironmentVariable("XDG_SESSION_TYPE"));
}

QString KeysPage::titleOf(VoiceKey action)
{
    for (const VoiceRow &row : kVoiceRows) {
        if (row.action == action)
            return L10n::of().text(row.title);
    }
    // An action without a row has an empty title.
    return {};
}

QString KeysPage::movedNote(VoiceKey from, const Hotkey &key)
{
    return L10n::of().keyMovedFrom(key.spoken(), titleOf(from));
}

QString KeysPage::hintOf(VoiceKey action) const
{
    // A lookup for an action without a row gives null, hence the empty string.
    const ThemedLabel *label = m_hints.value(action);
    return label ? label->text() : QString();
}

void KeysPage::set(VoiceKey action, const std::optional<Hotkey> &binding)
{
    // The old note goes first, as it described the previous binding. A new one is stored when
    // another action lost its key to this one: if binding Talk returns Mute, Talk's row gets the
    // note naming Mute. Unbinding leaves no note.
    const std::optional<VoiceKey> from = m_preferences.setVoiceKey(action, binding);
    m_notes.remove(action);
    if (from && binding)
        m_notes.insert(action, {*from, *binding});
    // Needed even where the store has already announced the change: a refresh run from inside
    // setVoiceKey() comes before the note is inserted and would not show it.
    refresh();
}

void KeysPage::refresh()
{
    const QMap<VoiceKey, Hotkey> &bindings = m_preferences.voiceKeys();
    for (const VoiceRow &row : kVoiceRows) {
        const auto bound = bindings.constFind(row.action);
        // An action missing from the map is unbound, and its editor is told so with an empty
        // optional.
        m_editors.value(row.action)->showBinding(bound == bindings.cend() ? std::nullopt
                                                                          : std::optional(*bound));
        ThemedLabel *label = m_hints.value(row.action);
        const auto note = m_notes.constFind(row.action);
        // The label is reused for hint and note, so each branch sets both text and colour;
        // otherwise the warning colour would stay on after the note is gone.
        if (note == m_notes.cend()) {
            label->setText(L10n::of().text(row.hint));
            label->setColourSlot(&TarvolinPalette::textSecondary);
        } else {
            label->setText(movedNote(note->first, note->second));
            label->setColourSlot(&TarvolinPalette::warning);
        }
    }
    m_everywhere->setChecked(m_preferences.keysEverywhere());
}

} // namespace tarvolin
