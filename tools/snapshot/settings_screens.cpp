// The account settings over the main window of the dev server's demo account, one screen per
// page, with a pending change and its warning, the deletion and notification dialogs, and first
// steps for a newly signed-up account.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "snapshot_account.h"
#include "snapshot_browser.h"

#include "api/api.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "support/fake_backend.h"
#include "ui/common/explain.h"
#include "api/detach.h"
#include "channels/method_channel.h"
#include "channels/messenger.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/preferences/preferences.h"
#include "state/store/servers.h"
#include "state/session/session.h"
#include "state/session/startup.h"
#include "state/store/workspace.h"
#include "support/in_language.h"
#include "ui/first_steps/first_steps_pane.h"
#include "state/partners/game_feedback.h"
#include "state/partners/partners.h"
#include "ui/games/library_entry.h"
#include "ui/partner_feedback/played_prompt.h"
#include "ui/partner_feedback/ratings.h"
#include "ui/partner_profile/partner_profile_page.h"
#include "ui/partner_settings/partners_settings.h"
#include "ui/partners/partner_card.h"
#include "ui/settings/account_settings.h"
#include "ui/settings/appearance_page.h"
#include "ui/settings/connections_page.h"
#include "ui/settings/delete_account_dialog.h"
#include "ui/settings/devices_page.h"
#include "ui/settings/drafts.h"
#include "state/games/steam_link.h"
#include "state/games/twitch_link.h"
#include "ui/settings/draft_page.h"
#include "ui/settings/notify_dialog.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/settings/startup_page.h"
#include "ui/settings/theme_tiles.h"
#include "ui/settings/toggle_switch.h"
#include "ui/settings/unsaved_guard.h"
#include "ui/shell/shell.h"
#include "ui/voice_settings/binding_editor.h"
#include "ui/voice_settings/device_picker.h"
#include "ui/voice_settings/keys_page.h"
#include "ui/voice_settings/mic_check_section.h"
#include "ui/voice_settings/voice_settings.h"
#include "voice/denoise_native.h"
#include "voice/fake_room.h"
#include "voice/media_voice_maker.h"
#include "voice/mic_check.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace tarvolin {

namespace {


// The dev server and the main window of an account signed in to it: the demo account, or a
// newly signed-up one.
class SignedInScreen : public QWidget
{
public:
    // With `voice`, the shell has that voice engine.
    explicit SignedInScreen(bool newcomer = false, std::shared_ptr<VoiceEngineMaker> voice = {},
                            FloatingCards floating = FloatingCards::Hidden)
        : m_account(floating)
    {
        // Plays the desktop host for the startup channel: whatever method is called, it says that
        // starting with the system is on and not minimized. It is set before the shell gets
        // m_startup, so the first question already has an answer.
        m_host.setHandler([](QString, ChannelValue) -> QCoro::Task<MethodAnswer> {
            co_return MethodAnswer::success(ChannelValue::Map{{"on", true}, {"minimized", false}});
        });
        const QString email = newcomer ? QStringLiteral("new@example.com") : QStringLiteral("demo@example.com");
        // Has to come before either verify call, as both read the code that this step produces.
        m_account.sendCode(email);
        if (newcomer) {
            // An address without an account gets NeedsProfile back instead of a sign-in, and its
            // token is what signUp needs. With any other result the sign-up is skipped and the
            // wait below decides.
            const Verified verified = runNow(m_account.session().verify(email, m_account.code()));
            if (const auto *profile = std::get_if<NeedsProfile>(&verified))
                runNow(m_account.session().signUp(profile->signupToken, QDate(2000, 1, 1), QStringLiteral("Mira"),
                                        QStringLiteral("mira")));
        } else {
            // The result is not needed here: the wait for me() below covers this path and the
            // sign-up alike.
            detach(m_account.session().verify(email, m_account.code()), QStringLiteral("snapshot: verify"));
        }
        SnapshotAccount::waitFor([&] { return m_account.session().me().has_value(); }, "the sign-in");
        // Built only after the session has an account. The shell has both a parent and a
        // unique_ptr; the member goes before the QWidget base, and a deleted child leaves its
        // parent's list, so it is destroyed once.
        m_shell = std::make_unique<Shell>(m_account.session(), m_account.preferences(),
                                          ShellSeams{.voice = std::move(voice), .push = nullptr,
                                                     .startup = m_startup},
                                          this);
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_shell.get());
        // After this the callers can read servers, preferences and account data from the workspace
        // without waiting for the first load.
        SnapshotAccount::waitFor([&] { return m_shell->workspace().loaded(); }, "READY");
    }

    Shell &shell() { return *m_shell; }
    // The shell's own store, so a change made through it is the one the settings pages see.
    Workspace &workspace() { return m_shell->workspace(); }
    Session &session() { return m_account.session(); }

    // The settings on `page`, once its content is made.
    SettingsFrame &openSettings(const QString &page)
    {
        m_shell->openSettings(page);
        // Searched from the top-level window, not from this widget: VoiceScreen and
        // ConnectionsScreen put this screen inside their own window, and the dialog may hang on
        // that one.
        SettingsDialog *dialog = window()->findChild<SettingsDialog *>();
        SnapshotAccount::waitFor([&] { return dialog && dialog->frame().page(); }, "the page");
        // The reference belongs to the dialog and is good only while the settings stay open.
        return dialog->frame();
    }

private:
    // Runs a task to its end from ordinary code: the wrapper stores the result, and waitFor keeps
    // the event loop turning until it is there. T needs a default constructor for the case in
    // which no result came.
    template<typename T>
    T runNow(QCoro::Task<T> task)
    {
        std::optional<T> result;
        // Task and result are passed as parameters, not captured: a coroutine keeps its parameters
        // in its own frame, while captures stay in the lambda object, which is gone when this
        // function returns.
        auto wrap = [](QCoro::Task<T> inner, std::optional<T> &out) -> QCoro::Task<> { out = co_await std::move(inner); };
        detach(wrap(std::move(task), result), QStringLiteral("snapshot: step"));
        SnapshotAccount::waitFor([&] { return result.has_value(); }, "a sign-up step");
        // An empty T stands for a step that did not end in time, so the caller goes on with a
        // default value.
        return result.value_or(T{});
    }
    // A separate overload, because std::optional<void> does not exist; a flag takes the place of
    // the result.
    void runNow(QCoro::Task<> task)
    {
        bool done = false;
        auto wrap = [](QCoro::Task<> inner, bool &out) -> QCoro::Task<> { co_await std::move(inner); out = true; };
        detach(wrap(std::move(task), done), QStringLiteral("snapshot: step"));
        SnapshotAccount::waitFor([&] { return done; }, "a sign-up step");
    }

    // The order is needed both ways. The channel and Startup are built over the messenger before
    // them, and the shell, declared last, is destroyed first, while the account and Startup it
    // uses still exist.
    SnapshotAccount m_account;
    Messenger m_messenger;
    MethodChannel m_host{QStringLiteral("tarvolin/startup"), m_messenger};
    std::shared_ptr<const Startup> m_startup = std::make_shared<const Startup>(m_messenger);
    std::unique_ptr<Shell> m_shell;
};

// Pages are found by their visible title, so both spellings are passed and inLanguage picks the
// one for the language being pictured.
std::unique_ptr<QWidget> settingsOn(const char16_t *english, const char16_t *russian)
{
    auto screen = std::make_unique<SignedInScreen>();
    screen->openSettings(inLanguage(english, russian));
    return screen;
}

const SnapshotScreen profile("settings-profile", [](SnapshotScene &) {
    return settingsOn(u"Profile", u"Профиль");
});

const SnapshotScreen privacy("settings-privacy", [](SnapshotScene &) {
    return settingsOn(u"Data & privacy", u"Приватность");
});

const SnapshotScreen games("settings-games", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    SettingsFrame &frame = screen->openSettings(inLanguage(u"Games", u"Игры"));
    // The library row with its count and covers.
    SnapshotScene::settle([&] {
        // Looked up again at every poll, since the row may not exist yet when the page opens. If
        // the count never comes, the scene goes on and is pictured as it is.
        auto *entry = frame.findChild<LibraryEntry *>();
        return entry && entry->count().has_value();
    });
    // A condition that never holds turns this into a fixed wait, in which the covers can load.
    SnapshotScene::settle([] { return false; }, 800);
    return screen;
});

// Two names hidden from others: the list under the running game, in text order.
const SnapshotScreen hiddenGames("settings-games-hidden", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    Preferences &preferences = screen->workspace().preferences();
    // Set before the page is opened and against text order, Valheim ahead of Harbor Lights, so
    // that the picture shows the list sorting them.
    preferences.setGameHidden(QStringLiteral("Valheim"), true);
    preferences.setGameHidden(QStringLiteral("Harbor Lights"), true);
    screen->openSettings(inLanguage(u"Games", u"Игры"));
    return screen;
});

const SnapshotScreen appearance("settings-appearance", [](SnapshotScene &) {
    return settingsOn(u"Appearance and language", u"Вид и язык");
});

const SnapshotScreen notifications("settings-notifications", [](SnapshotScene &) {
    return settingsOn(u"Notifications", u"Уведомления");
});

const SnapshotScreen devices("settings-devices", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    SettingsFrame &frame = screen->openSettings(inLanguage(u"Devices", u"Устройства"));
    SnapshotAccount::waitFor([&] {
        // The page is asked for anew each time and may be null at first; Shown is the state in
        // which the list has replaced the loading view.
        auto *page = frame.page()->findChild<DevicesPage *>();
        return page && page->state() == DevicesPage::State::Shown;
    }, "the device list");
    return screen;
});

const SnapshotScreen windows("settings-windows", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    // This title is the same in both languages, so it needs no inLanguage.
    SettingsFrame &frame = screen->openSettings(QStringLiteral("Windows"));
    SnapshotAccount::waitFor([&] {
        // known() turns true once the host has answered, which here is the handler set in the
        // constructor of SignedInScreen.
        auto *page = frame.page()->findChild<StartupPage *>();
        return page && page->known();
    }, "the host's answer");
    return screen;
});

// The voice engine over a room that lists the test sound server's devices, and a host denoiser
// that hears the microphone just above the default threshold.
class VoiceHost
{
public:
    VoiceHost()
    {
        // Filled in before any engine exists, so the first listing already has the two inputs and
        // the one output.
        m_media->room()->deviceList = {
            {QStringLiteral("microphone"), QStringLiteral("Microphone"), QStringLiteral("audioinput")},
            {QStringLiteral("line_in"), QStringLiteral("Line"), QStringLiteral("audioinput")},
            {QStringLiteral("speaker"), QStringLiteral("Speaker"), QStringLiteral("audiooutput")},
        };
        // Plays the host's side of the denoise channel. Only "level" carries data: -38 dB with the
        // gate open. Every other method gets a plain true, so the engine sees each request
        // succeed.
        m_channel.setHandler([](QString method, ChannelValue) -> QCoro::Task<MethodAnswer> {
            if (method == u"level")
                co_return MethodAnswer::success(ChannelValue::Map{{"db", -38.0}, {"open", true}});
            co_return MethodAnswer::success(true);
        });
    }

    // Each call makes a new maker over the same factory and denoiser, so room() reaches the very
    // room that the engine uses.
    std::shared_ptr<VoiceEngineMaker> maker() const
    {
        return std::make_shared<MediaVoiceMaker>(m_media, m_denoise);
    }
    FakeRoom &room() const { return *m_media->room(); }

private:
    // The messenger comes before the channel and the denoiser, both of which are built over it.
    std::shared_ptr<FakeRoomFactory> m_media = std::make_shared<FakeRoomFactory>();
    Messenger m_messenger;
    MethodChannel m_channel{QStringLiteral("tarvolin/denoise"), m_messenger};
    std::shared_ptr<const Denoise> m_denoise = std::make_shared<const Denoise>(m_messenger);
};

// The signed-in window with that voice engine; the host outlives the window.
class VoiceScreen : public QWidget
{
public:
    // m_host is declared before m_screen, so it is complete when maker() is called here, and it is
    // destroyed after the window that uses its engine.
    VoiceScreen() : m_screen(std::make_unique<SignedInScreen>(false, m_host.maker()))
    {
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_screen.get());
    }

    SignedInScreen &screen() { return *m_screen; }
    // The room lets a scene script a failure or send a level while the engine runs on it.
    FakeRoom &room() const { return m_host.room(); }

private:
    VoiceHost m_host;
    std::unique_ptr<SignedInScreen> m_screen;
};

// The account with voice, on its page titled `english` / `russian`, once `ready` holds.
std::unique_ptr<QWidget> voiceSettingsOn(const char16_t *english, const char16_t *russian,
                                         const std::function<void(SignedInScreen &, SettingsFrame &)> &ready)
{
    // The settings are opened as an argument of the call, so `ready` always starts with the page
    // made. It may wait inside, and the window is returned when it is done.
    auto shown = std::make_unique<VoiceScreen>();
    SignedInScreen &screen = shown->screen();
    ready(screen, screen.openSettings(inLanguage(english, russian)));
    return shown;
}

// Voice activity with a manual threshold and a live level, the devices listed.
const SnapshotScreen voice("settings-voice", [](SnapshotScene &) {
    return voiceSettingsOn(u"Voice", u"Голос", [](SignedInScreen &screen, SettingsFrame &frame) {
        // A fixed threshold of -50 dB against the -38 dB that VoiceHost reports: the level lies 12
        // dB above it and counts as speech.
        screen.workspace().preferences().setSensitivity({.automatic = false, .db = -50});
        auto *page = frame.page()->findChild<VoiceSettings *>();
        // The devices are listed some time after the page is made, so an empty picker only means
        // that they have not come yet.
        SnapshotAccount::waitFor([&] { return page->microphones()->field()->count() > 0; }, "the devices");
        QTest::qWait(200);   // a few level polls
    });
});

// The voice page's microphone check, started on a room scripted by `script`, once `ready`
// holds for it.
std::unique_ptr<QWidget> micCheckOn(const std::function<void(FakeRoom &)> &script,
                                    const std::function<bool(const MicCheck &, FakeRoom &)> &ready)
{
    auto shown = std::make_unique<VoiceScreen>();
    // Run before the settings are opened, so that a scripted failure is in place when the check
    // asks for the microphone.
    script(shown->room());
    SettingsFrame &frame = shown->screen().openSettings(inLanguage(u"Voice", u"Голос"));
    // The check belongs to the voice page, so the reference is good while that page is open.
    MicCheck &check = frame.page()->findChild<VoiceSettings *>()->micCheck()->check();
    check.start();
    // `ready` is called at every poll until it holds, so it may also act on the room, as the
    // running check does with its level.
    SnapshotAccount::waitFor([&] { return ready(check, shown->room()); }, "the microphone check");
    return shown;
}

// The check running, the microphone heard.
const SnapshotScreen voiceCheck("settings-voice-check", [](SnapshotScene &) {
    return micCheckOn([](FakeRoom &) {}, [](const MicCheck &check, FakeRoom &room) {
        // Before the check runs there may be no local audio to send a level from, so the emit
        // waits for it.
        if (!check.running())
            return false;
        // Sent in the same poll that ends the wait, so the meter has a level from the start.
        Q_EMIT room.localAudio->level(0.4);
        return true;
    });
});

// The check could not open a microphone that another program holds.
const SnapshotScreen voiceCheckBusy("settings-voice-check-busy", [](SnapshotScene &) {
    return micCheckOn(
        [](FakeRoom &room) {
            // Written like the browser error of that name, which getUserMedia gives for a device
            // that cannot be read. The page has to turn it into its own words.
            room.microphoneFailure = QStringLiteral("NotReadableError: Could not start audio source");
        },
        [](const MicCheck &check, FakeRoom &) { return check.issue().has_value(); });
});

// Push to talk with its key, and a pending change of noise suppression.
const SnapshotScreen voiceTalkKey("settings-voice-push-to-talk", [](SnapshotScene &) {
    return voiceSettingsOn(u"Voice", u"Голос", [](SignedInScreen &screen, SettingsFrame &frame) {
        // The key goes straight into the preferences, while the denoise mode below is chosen on
        // the page and so stays a pending change.
        screen.workspace().preferences().setPushToTalk(
            true, Hotkey{0x700E4, kNamedKeyBase + Qt::Key_Control, false, false, false, false, "Right Ctrl"});
        auto *page = frame.page()->findChild<VoiceSettings *>();
        page->chooseDenoise(DenoiseMode::Standard);
    });
});

// The session type the keys page reads while a scene builds it, as the scene names it.
class SessionType
{
public:
    // Whether the variable was set is kept apart from its value, because qgetenv returns an empty
    // array both for an unset and for an empty variable. Both are read in the initializers, before
    // the body overwrites them.
    explicit SessionType(const char *type)
        : m_had(qEnvironmentVariableIsSet(kName)), m_old(qgetenv(kName))
    {
        qputenv(kName, type);
    }
    ~SessionType()
    {
        // A variable that was not set is removed again rather than left empty, as code that tests
        // for its presence would see a difference.
        if (m_had)
            qputenv(kName, m_old);
        else
            qunsetenv(kName);
    }
    // A copy would restore the environment a second time, possibly after another scene had set its
    // own value.
    SessionType(const SessionType &) = delete;
    SessionType &operator=(const SessionType &) = delete;

private:
    static constexpr const char *kName = "XDG_SESSION_TYPE";
    bool m_had;
    QByteArray m_old;
};

// The keys page with two bindings, a moved-from note and an editor listening, in a session of
// `sessionType`.
std::unique_ptr<QWidget> keysIn(const char *sessionType)
{
    // Stays in force until the function returns. By then the page has been built and has read the
    // type, and the old value is back before the next scene starts.
    const SessionType session(sessionType);
    return voiceSettingsOn(u"Keys", u"Клавиши", [](SignedInScreen &screen, SettingsFrame &frame) {
        Preferences &preferences = screen.workspace().preferences();
        // Two bindings stored beforehand: the space key for talking and M with one modifier for
        // deafening.
        preferences.setVoiceKey(VoiceKey::Talk, Hotkey{0x7002C, ' ', false, false, false, false, "Space"});
        preferences.setVoiceKey(VoiceKey::Deafen, Hotkey{0x70010, 'm', true, false, false, false, "M"});
        auto *page = frame.page()->findChild<KeysPage *>();
        // The same key with the same modifier as Deafen holds. One key serves one action, so it
        // moves over to Mute, and this is what brings up the moved-from note.
        page->set(VoiceKey::Mute, Hotkey{0x70010, 'm', true, false, false, false, "M"});
        // Left listening: no key is sent, so the editor is still waiting for one in the picture.
        page->editor(VoiceKey::Mode)->start();
    });
}

const SnapshotScreen keys("settings-keys", [](SnapshotScene &) { return keysIn("x11"); });

// Under Wayland the keys work only while the window is in front, and the page says so.
const SnapshotScreen keysWayland("settings-keys-wayland", [](SnapshotScene &) { return keysIn("wayland"); });

// A theme chosen but not saved, and a page switch refused: the bar warns.
const SnapshotScreen unsaved("settings-unsaved", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    SettingsFrame &frame = screen->openSettings(inLanguage(u"Appearance and language", u"Вид и язык"));
    // Both choices change the draft and have to come before go(): a page without changes would
    // simply be left.
    frame.page()->findChild<ThemeTiles *>()->choose(QStringLiteral("coral"));
    frame.page()->findChild<AppearancePage *>()->chooseDense(true);
    frame.go(inLanguage(u"Profile", u"Профиль"));
    return screen;
});

// The search keeps the pages it finds, without group labels.
const SnapshotScreen search("settings-search", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    SettingsFrame &frame = screen->openSettings(inLanguage(u"Profile", u"Профиль"));
    // Part of a word is enough to search by, and each language gets a fragment of its own page
    // texts.
    frame.searchField()->setText(inLanguage(u"push", u"рац"));
    return screen;
});

// A dialog over the signed-in window, opened as the app opens it.
std::unique_ptr<QWidget> withDialog(std::unique_ptr<SignedInScreen> screen, QDialog *dialog)
{
    // The dialog was made without a parent. Its window flags are passed along because the
    // one-argument setParent would clear them and turn the dialog into a plain child widget inside
    // the window.
    dialog->setParent(screen.get(), dialog->windowFlags());
    // Comes after setParent, which hides the widget it moves.
    openOver(screen.get(), dialog);
    return screen;
}

const SnapshotScreen deletion("settings-delete", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    // The dialog takes the workspace and the session by reference, so they are read from `screen`
    // before it is moved into withDialog. The move changes only who owns the window, not where it
    // lives.
    auto *dialog = new DeleteAccountDialog(screen->workspace(), screen->session(), {});
    return withDialog(std::move(screen), dialog);
});

// An account that owns no server, once the code is mailed.
const SnapshotScreen deletionCode("settings-delete-code", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>(true);
    auto *dialog = new DeleteAccountDialog(screen->workspace(), screen->session(), {});
    detach(dialog->send(), QStringLiteral("snapshot: deletion code"));
    // Both conditions are needed: the code has to be sent and the request finished, so that the
    // picture does not catch the dialog in its busy state.
    SnapshotAccount::waitFor([&] { return dialog->isCodeSent() && !dialog->isBusy(); }, "the mailed code");
    // Typed into the field directly, before the dialog is shown over the window.
    QTest::keyClicks(dialog->codeField(), QStringLiteral("1234"));
    return withDialog(std::move(screen), dialog);
});

const SnapshotScreen notify("notify-dialog", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    Workspace &ws = screen->workspace();
    // The first server in the account's own order. With no servers the id and name stay empty, and
    // guildView, which can return null, is not asked.
    const QStringList &order = ws.servers().guildOrder();
    const QString id = order.isEmpty() ? QString() : order.first();
    const QString name = order.isEmpty() ? QString() : ws.servers().guildView(id)->guild.name;
    auto *dialog = new NotifyDialog(ws, name, id, false);
    return withDialog(std::move(screen), dialog);
});

// A newcomer after the profile step: first steps on the friends page.
const SnapshotScreen firstSteps("first-steps", [](SnapshotScene &) {
    // A new account is needed for each run of this scene, as the demo account is already past the
    // profile step.
    auto screen = std::make_unique<SignedInScreen>(true);
    screen->shell().openHome();
    screen->shell().opened();   // narrow windows bring the page forward
    return screen;
});

// The same newcomer after "Later": the reminder row.
const SnapshotScreen firstStepsRow("first-steps-row", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>(true);
    screen->shell().openHome();
    screen->shell().opened();
    // Sized and shown by hand, because the wait below needs the pane to be there before the
    // picture is taken.
    screen->resize(1100, 700);
    screen->show();
    SnapshotAccount::waitFor([&] { return screen->findChild<FirstStepsPane *>() != nullptr; }, "first steps");
    screen->findChild<FirstStepsPane *>()->later();
    // Waits for the account itself to say "later", not just for the pane to close, so the reminder
    // row is drawn from the stored state.
    SnapshotAccount::waitFor([&] { return screen->workspace().account().me().intro == u"later"; }, "the postponed intro");
    return screen;
});

// The connections page of the demo account; `browser` follows the sign-in page's link, `act`
// drives the page to the case shown, which holds once `ready` does.
class ConnectionsScreen : public QWidget
{
public:
    // `act` and `ready` are called while the object is being built, so the page has reached its
    // case by the time the constructor returns.
    ConnectionsScreen(const QString &follow, const std::function<void(ConnectionsPage &)> &act,
                      const std::function<bool(ConnectionsPage &)> &ready)
        : m_browser(follow), m_screen(std::make_unique<SignedInScreen>())
    {
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_screen.get());
        SettingsFrame &frame = m_screen->openSettings(ConnectionsPage::title());
        auto *page = frame.page()->findChild<ConnectionsPage *>();
        // The list alone is not enough: the Twitch link must have been loaded too, or `act` could
        // look for buttons that are not there yet.
        SnapshotAccount::waitFor([&] {
            return page->shows() == ConnectionsPage::Shows::List && page->twitch().link();
        }, "the links");
        act(*page);
        SnapshotAccount::waitFor([&] { return ready(*page); }, "the connections case");
        // A short extra wait, so that what changed with the last step is laid out and painted.
        QTest::qWait(100);
    }
    // The settings, a child of this window, go before the account whose requests they make.
    ~ConnectionsScreen() override { delete findChild<SettingsDialog *>(); }

private:
    // Declared first, so it is in place before the page opens a sign-in link and goes after the
    // account window.
    SnapshotBrowser m_browser;
    std::unique_ptr<SignedInScreen> m_screen;
};

using Shows = ConnectionsPage::Shows;

// Presses the visible button named `name` on the page.
void press(ConnectionsPage &page, const QString &name)
{
    // Several buttons can share a name while only some are showing, so the first visible one is
    // taken. The loop ends right after the click, which may rebuild the page and delete the
    // buttons still in the list. If none is visible nothing happens, and the wait that follows
    // reports it.
    for (QPushButton *button : page.findChildren<QPushButton *>(name)) {
        if (button->isVisibleTo(&page)) {
            button->click();
            return;
        }
    }
}

// `follow` decides how the sign-in goes: empty leaves the page waiting, "sign-in" leads to the
// confirmation, and "taken" gets as far as the confirmation and is then refused.
std::unique_ptr<QWidget> connectionsOn(const QString &follow, const std::function<void(ConnectionsPage &)> &act,
                                       const std::function<bool(ConnectionsPage &)> &ready)
{
    return std::make_unique<ConnectionsScreen>(follow, act, ready);
}

// Links `service` through the dev page, confirms and shows its detail.
void linkThrough(ConnectionsPage &page, const QString &service)
{
    // The button names are built from the service: "steam" gives "steamConnect".
    press(page, service + QStringLiteral("Connect"));
    // Any name other than "steam" is taken for Twitch.
    const Shows confirming = service == u"steam" ? Shows::SteamConfirm : Shows::TwitchConfirm;
    // The confirm button can be pressed only once this step is showing. After the press the
    // function returns without waiting, since the result differs: the callers wait for the detail
    // or for a refusal.
    SnapshotAccount::waitFor([&] { return page.shows() == confirming; }, "the account found");
    press(page, QStringLiteral("confirmConnect"));
}

// Nothing to do and nothing to wait for: the constructor has already waited for the list and its
// links.
const SnapshotScreen connections("settings-connections", [](SnapshotScene &) {
    return connectionsOn({}, [](ConnectionsPage &) {}, [](ConnectionsPage &) { return true; });
});

// The empty `follow` leaves the sign-in page unanswered, so the waiting state lasts until the
// picture.
const SnapshotScreen connectionsWaiting("settings-connections-waiting", [](SnapshotScene &) {
    return connectionsOn({}, [](ConnectionsPage &page) { press(page, QStringLiteral("steamConnect")); },
                         [](ConnectionsPage &page) { return page.shows() == Shows::SteamWaiting; });
});

const SnapshotScreen connectionsTwitchWaiting("settings-connections-twitch-waiting", [](SnapshotScene &) {
    return connectionsOn({}, [](ConnectionsPage &page) { press(page, QStringLiteral("twitchConnect")); },
                         [](ConnectionsPage &page) { return page.shows() == Shows::TwitchWaiting; });
});

const SnapshotScreen connectionsConfirm("settings-connections-confirm", [](SnapshotScene &) {
    return connectionsOn(QStringLiteral("sign-in"), [](ConnectionsPage &page) { press(page, QStringLiteral("steamConnect")); },
                         [](ConnectionsPage &page) { return page.shows() == Shows::SteamConfirm; });
});

// Stops at the confirmation: nothing is linked, as the confirm button is not pressed.
const SnapshotScreen connectionsTwitchConfirm("settings-connections-twitch-confirm", [](SnapshotScene &) {
    return connectionsOn(QStringLiteral("sign-in"), [](ConnectionsPage &page) { press(page, QStringLiteral("twitchConnect")); },
                         [](ConnectionsPage &page) { return page.shows() == Shows::TwitchConfirm; });
});

// A refused sign-in: the row's outcome under it.
const SnapshotScreen connectionsRefused("settings-connections-refused", [](SnapshotScene &) {
    return connectionsOn(QStringLiteral("taken"), [](ConnectionsPage &page) { linkThrough(page, QStringLiteral("steam")); },
                         [](ConnectionsPage &page) {
                             // The refusal brings the page back to the list, where it also was
                             // before the sign-in, so the outcome is what tells the two apart.
                             return page.shows() == Shows::List && page.steam().outcome().has_value();
                         });
});

// The Steam detail with a pending switch and the save bar.
const SnapshotScreen connectionsSteam("settings-connections-steam", [](SnapshotScene &) {
    return connectionsOn(QStringLiteral("sign-in"),
                         [](ConnectionsPage &page) {
                             linkThrough(page, QStringLiteral("steam"));
                             // The detail can show while a request is still running, so the end of
                             // that is waited for as well.
                             SnapshotAccount::waitFor([&] { return page.shows() == Shows::SteamDetail && !page.steam().busy(); }, "the detail");
                             // The link is read only now that the detail is showing. The import
                             // has to end first, so that it does not change the page under the
                             // pending switch.
                             SnapshotAccount::waitFor([&] { return !page.steam().link()->syncing(); }, "the library import");
                             // Found by object name. The click only changes the draft, which is
                             // what brings up the save bar.
                             for (ToggleSwitch *toggle : page.findChildren<ToggleSwitch *>(QStringLiteral("recent_games")))
                                 toggle->click();
                         },
                         [](ConnectionsPage &page) { return Drafts::maybeOf(&page) && Drafts::maybeOf(&page)->dirty(); });
});

// No wait is needed inside the action, as the detail itself is the state to be pictured.
const SnapshotScreen connectionsTwitch("settings-connections-twitch", [](SnapshotScene &) {
    return connectionsOn(QStringLiteral("sign-in"), [](ConnectionsPage &page) { linkThrough(page, QStringLiteral("twitch")); },
                         [](ConnectionsPage &page) { return page.shows() == Shows::TwitchDetail; });
});

// Both linked, on the list.
const SnapshotScreen connectionsLinked("settings-connections-linked", [](SnapshotScene &) {
    return connectionsOn(QStringLiteral("sign-in"),
                         [](ConnectionsPage &page) {
                             linkThrough(page, QStringLiteral("steam"));
                             SnapshotAccount::waitFor([&] { return page.shows() == Shows::SteamDetail; }, "the detail");
                             // Back to the list, because linkThrough presses a connect button that
                             // has to be visible there. Without this the second service would not
                             // start.
                             page.show(std::nullopt);
                             linkThrough(page, QStringLiteral("twitch"));
                             SnapshotAccount::waitFor([&] { return page.shows() == Shows::TwitchDetail; }, "the detail");
                             // Needed once more, as linking Twitch ends on its own detail page
                             // while the picture is of the list.
                             page.show(std::nullopt);
                         },
                         [](ConnectionsPage &page) { return page.shows() == Shows::List; });
});

// The page alone over a scripted server whose Steam answer fails or has not come yet: the cases
// the dev server never shows.
class ConnectionsAloneScreen : public QWidget
{
public:
    // Takes the Steam answer as its only variable part; the Twitch answer is fixed, so the two
    // scenes differ in nothing else.
    ConnectionsAloneScreen(SnapshotScene &scene, FakeReply steam)
        : m_store(m_api, m_gateway, Me{}, scene.preferences())
    {
        // Both answers are set before the page is made, as it asks for them as soon as it exists.
        m_backend.on("GET", "/api/v1/me/steam", std::move(steam));
        m_backend.on("GET", "/api/v1/me/twitch", FakeReply::json(200, R"({"linked":false,"available":true})"));
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        // The page is wrapped as in the settings dialog: DraftPage builds it through the first
        // function and uses the second to turn a failure into a text for the user.
        fill->addWidget(new DraftPage(
            [this](QWidget *parent) { return new ConnectionsPage(m_store, {}, SystemGameClock::instance(), parent); },
            [](std::exception_ptr failure) { return explain(L10n::of(), failure); }, this));
        show();
        SnapshotScene::settle([] { return false; }, 400);   // the answer, or the placeholder's delay
    }
    // The page goes before the store and the server it asks.
    ~ConnectionsAloneScreen() override { qDeleteAll(findChildren<DraftPage *>(Qt::FindDirectChildrenOnly)); }

private:
    // The store is built over the gateway and the API, and these over the backend's address, so
    // the order of the members has to stay.
    FakeBackend m_backend;
    Api m_api{m_backend.baseUrl(), std::nullopt};
    Gateway m_gateway{m_api.gateway(), QStringLiteral("snapshot")};
    Workspace m_store;
};

// A 500 with an error body, so the page shows its failure instead of a list.
const SnapshotScreen connectionsFailed("settings-connections-failed", [](SnapshotScene &scene) {
    return std::make_unique<ConnectionsAloneScreen>(scene, FakeReply::json(500, R"({"error":"internal"})"));
});

// The body comes 30 seconds after the request, while the constructor waits for 400 ms, so the
// answer is still out when the picture is taken.
const SnapshotScreen connectionsLoading("settings-connections-loading", [](SnapshotScene &scene) {
    return std::make_unique<ConnectionsAloneScreen>(
        scene, FakeReply::json(200, R"({"linked":false,"available":true})").bodyDelayed(std::chrono::seconds(30)));
});

// The Partners page once the partner document is in, optionally on one of its sub-pages.
std::unique_ptr<QWidget> partnersOn(const std::function<void(Workspace &)> &before,
                                    const std::function<void(PartnersSettings &)> &then = {})
{
    auto screen = std::make_unique<SignedInScreen>();
    Workspace &ws = screen->workspace();
    // A version above 0 means that a first document has arrived; not being busy means that no
    // further load or write is running.
    SnapshotAccount::waitFor([&] { return ws.partners().version() > 0 && !ws.partners().busy(); }, "the partner document");
    // Runs before the settings are opened, because flags such as openPreview and openWishes have
    // to be set when the page is made. It is called without a test, so it must not be empty.
    before(ws);
    SettingsFrame &frame = screen->openSettings(inLanguage(u"Partners", u"Напарники"));
    auto *page = frame.page()->findChild<PartnersSettings *>();
    // `then` may be left out: an empty std::function tests as false, while calling it would throw.
    if (page && then)
        then(*page);
    return screen;
}

// Both hooks have nothing to do here, so the page shows the document as it arrived.
const SnapshotScreen partnersPage("settings-partners", [](SnapshotScene &) {
    return partnersOn([](Workspace &) {});
});

const SnapshotScreen partnersPreview("settings-partners-preview", [](SnapshotScene &) {
    // The flag opens the preview with the page, but the card appears later, so the second function
    // waits for it.
    return partnersOn([](Workspace &ws) { ws.partners().openPreview = true; }, [](PartnersSettings &page) {
        SnapshotAccount::waitFor([&] { return page.findChild<PartnerCard *>() != nullptr; }, "the own partner card");
    });
});

// Only the flag differs from the plain page: the wishes are opened by the page itself.
const SnapshotScreen partnersWishes("settings-partners-wishes", [](SnapshotScene &) {
    return partnersOn([](Workspace &ws) { ws.partners().openWishes = true; });
});

const SnapshotScreen partnersMessage("settings-partners-message", [](SnapshotScene &) {
    return partnersOn([](Workspace &) {}, [](PartnersSettings &page) { page.openPart(PartnerProfilePart::Message); });
});

const SnapshotScreen partnersTime("settings-partners-time", [](SnapshotScene &) {
    return partnersOn([](Workspace &) {}, [](PartnersSettings &page) {
        // Creates the editor that the next line looks for, so it has to come first.
        page.openPart(PartnerProfilePart::Time);
        if (auto *editor = page.findChild<PartnerProfilePage *>()) {
            // A copy of the whole draft: only the windows are replaced, and the other fields go
            // back unchanged with set().
            PartnerProfile draft = editor->draft();
            // The first window ends below its start, from 1260 to 60, and the second runs upwards,
            // from 840 to 1380, so the picture covers both forms.
            draft.windows = {PartnerWindow{.days = {4, 5}, .from = 1260, .to = 60},
                             PartnerWindow{.days = {6}, .from = 840, .to = 1380}};
            editor->set(draft);
        }
    });
});

const SnapshotScreen partnersGames("settings-partners-games", [](SnapshotScene &) {
    return partnersOn([](Workspace &) {}, [](PartnersSettings &page) { page.openPart(PartnerProfilePart::Games); });
});

// The ratings sheet over the main window, on its list or on the first game still open.
std::unique_ptr<QWidget> ratingsOn(bool rate)
{
    auto screen = std::make_unique<SignedInScreen>();
    Workspace &ws = screen->workspace();
    // Detached, not awaited: the sheet stays open for the picture, and the function goes on while
    // the task is still running.
    detach(openRatings(screen.get(), ws), QStringLiteral("snapshot: ratings"));
    // Both parts are needed: the list is empty before the first answer, and a running load could
    // still change it.
    SnapshotAccount::waitFor([&] { return !ws.feedback().games().isEmpty() && !ws.feedback().loading(); }, "the played games");
    auto *sheet = screen->findChild<Ratings *>();
    if (rate && sheet) {
        const QList<PlayedGame> open = ws.feedback().open();
        // With every game already rated there is nothing to open, and the sheet stays on its list.
        if (!open.isEmpty())
            sheet->rate(open.first().id);
    }
    return screen;
}

const SnapshotScreen ratingsList("partner-ratings", [](SnapshotScene &) { return ratingsOn(false); });
const SnapshotScreen rateGame("partner-rate-game", [](SnapshotScene &) { return ratingsOn(true); });

// The after-game question among the floating cards.
const SnapshotScreen playedPrompt("partner-played-prompt", [](SnapshotScene &) {
    // The only scene that asks for floating cards; the default hides them so that they do not
    // cover the other pictures. The null maker leaves the shell without a voice engine.
    auto screen = std::make_unique<SignedInScreen>(false, nullptr, FloatingCards::Shown);
    // The question comes up by itself some time after the sign-in, so its widget is looked for
    // until it exists.
    SnapshotAccount::waitFor([&] { return screen->findChild<PlayedPrompt *>() != nullptr; }, "the after-game question");
    return std::unique_ptr<QWidget>(std::move(screen));
});

} // namespace

} // namespace tarvolin
