// The own card and the voice panel: the room the card takes in every state, the issue texts and
// the away countdown in both languages, and what the panel shows for each phase of a call.
#include "voice_panels_fixture.h"

#include "ui/voice_panels/me_card.h"
#include "ui/voice_panels/me_panel.h"
#include "ui/voice_panels/mic_silent_note.h"
#include "ui/voice_panels/soundboard_panel.h"
#include "ui/voice_panels/voice_panel.h"
#include "ui/voice_panels/voice_panel_text.h"
#include "ui/voice/share_buttons.h"


#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "state/store/account.h"
#include "ui/common/formatters.h"

#include "support/named_cases.h"

#include <QAbstractButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;
using voice_panel_text::Shape;

// One row of the table: what the panel holds and the room the card must take for it. Fields a row
// leaves out keep the defaults of `Shape`, so each row names only what it adds.
struct RoomCase {
    const char *name;
    Shape shape;
    double room;
};

// The rows show how the room adds up. A connected call takes 186; the away countdown adds 40, the
// silent microphone note 120 and a shared screen 80. So away and sharing give 186 + 40 + 80 = 306,
// and the full row gives 186 + 40 + 120 + 80 = 426: an issue adds nothing while connected. On an
// idle card the issue does count, 80 becoming 150, and reconnecting while away is 150 + 40 = 190.
const RoomCase kRooms[] = {
    {"idle", {}, 80},
    {"idle_with_an_issue", {.issue = true}, 150},
    {"joining", {.phase = VoicePhase::Joining}, 150},
    {"reconnecting", {.phase = VoicePhase::Reconnecting}, 150},
    {"leaving", {.phase = VoicePhase::Leaving}, 150},
    {"connected", {.phase = VoicePhase::Connected}, 186},
    {"connected_away", {.phase = VoicePhase::Connected, .away = true}, 226},
    {"connected_silent", {.phase = VoicePhase::Connected, .micSilent = true}, 306},
    {"connected_sharing", {.phase = VoicePhase::Connected, .sharingScreen = true}, 266},
    {"connected_away_and_sharing", {.phase = VoicePhase::Connected, .away = true, .sharingScreen = true}, 306},
    {"connected_everything", {.phase = VoicePhase::Connected, .issue = true, .away = true, .micSilent = true, .sharingScreen = true}, 426},
    {"reconnecting_away", {.phase = VoicePhase::Reconnecting, .away = true}, 190},
};

class CardRoom : public testing::TestWithParam<RoomCase> {};

TEST_P(CardRoom, FollowsThePanelsContent)
{
    // Compared exactly although both sides are doubles: the expected values are whole numbers, so
    // a fraction in the result is a failure too.
    EXPECT_EQ(voice_panel_text::room(GetParam().shape), GetParam().room);
}

INSTANTIATE_TEST_SUITE_P(MeCard, CardRoom, testing::ValuesIn(kRooms), CaseName());

// A card may be asked for its room with no voice engine at all. Null must give the same 80 as the
// idle row, so the layout doesn't shift between the two.
TEST(MeCard, WithoutAnEngineKeepsTheIdleRoom)
{
    EXPECT_EQ(MeCard::room(nullptr), 80);
}

struct IssueCase {
    const char *name;
    VoiceIssue issue;
    const char16_t *english;
    const char16_t *russian;
};

// The last two rows expect the same sentence: with no advice function given, a silent microphone
// and a blocked one both fall back to the general text. Rewording a message in either language
// means changing its row here as well.
const IssueCase kIssues[] = {
    {"full", VoiceIssue::Full, u"The channel is full.", u"В канале нет мест."},
    {"denied", VoiceIssue::Denied, u"You have no access to this voice channel.", u"Нет доступа к этому голосовому каналу."},
    {"connection", VoiceIssue::Connection, u"Could not connect to voice.", u"Не удалось подключиться к голосу."},
    {"mic_missing", VoiceIssue::MicMissing, u"No microphone found. Connect one and try again.",
     u"Микрофон не найден. Подключите его и попробуйте снова."},
    {"mic_busy", VoiceIssue::MicBusy,
     u"Another app holds the microphone, or it is off in the system. Close that app or pick another microphone in voice settings.",
     u"Микрофон занят другой программой или выключен в системе. Закройте её или выберите другой микрофон в настройках голоса."},
    {"device", VoiceIssue::Device, u"Could not use this device.", u"Не удалось использовать это устройство."},
    {"afk", VoiceIssue::Afk, u"You left the voice channel after 5 minutes alone and away.",
     u"Вы вышли из голосового канала: 5 минут в канале одни и без активности."},
    {"screen", VoiceIssue::Screen, u"The screen is not shared: the choice was cancelled or the system said no.",
     u"Экран не показан: выбор отменён или система не разрешила."},
    {"camera", VoiceIssue::Camera, u"The camera did not turn on. Check that the app may use it.",
     u"Камера не включилась. Проверьте, что приложению разрешено ей пользоваться."},
    {"camera_blocked", VoiceIssue::CameraBlocked,
     u"Camera access is blocked. Allow it in the browser or Windows settings and try again.",
     u"Доступ к камере запрещён. Разрешите его в настройках браузера или Windows и попробуйте снова."},
    {"camera_missing", VoiceIssue::CameraMissing, u"No camera found. Connect one and try again.",
     u"Камера не найдена. Подключите её и попробуйте снова."},
    {"camera_busy", VoiceIssue::CameraBusy,
     u"Another app is using the camera. Close it there (Discord or Zoom, say) and try again.",
     u"Камера занята другой программой. Закройте её там (например, в Discord или Zoom) и попробуйте снова."},
    {"microphone_without_advice", VoiceIssue::Microphone,
     u"No one hears you. Check that the right microphone is chosen and Tarvolin may use it.",
     u"Вас не слышат. Проверьте, что выбран нужный микрофон и у Tarvolin есть доступ."},
    {"mic_blocked_without_advice", VoiceIssue::MicBlocked,
     u"No one hears you. Check that the right microphone is chosen and Tarvolin may use it.",
     u"Вас не слышат. Проверьте, что выбран нужный микрофон и у Tarvolin есть доступ."},
};

class IssueTexts : public testing::TestWithParam<IssueCase> {};

TEST_P(IssueTexts, SayTheProblemInBothLanguages)
{
    const IssueCase &c = GetParam();
    // Each language's instance is passed directly, so the result doesn't hang on the language now
    // active. The empty consent and the empty advice function choose the general text for the two
    // microphone issues and must do no harm to the rest.
    EXPECT_EQ(voice_panel_text::issue(c.issue, L10nEn::instance(), std::nullopt, {}), QString::fromUtf16(c.english));
    EXPECT_EQ(voice_panel_text::issue(c.issue, L10nRu::instance(), std::nullopt, {}), QString::fromUtf16(c.russian));
}

INSTANTIATE_TEST_SUITE_P(VoicePanel, IssueTexts, testing::ValuesIn(kIssues), CaseName());

TEST(VoicePanelTexts, MicrophoneIssuesTakeTheAdviceForTheConsent)
{
    // Echoes the consent it gets, so the returned text proves both that the advice function was
    // called and what it was handed.
    const MicAdvice advice = [](const L10n &, const std::optional<QString> &consent) {
        return "advice for " + consent.value_or("none");
    };
    const std::optional<QString> consent = QStringLiteral("Allow/Deny/Allow");
    // The consent has to arrive unchanged. The second call covers the other branch: an absent
    // consent still reaches the advice function as an empty optional, which the stub turns into
    // "none".
    EXPECT_EQ(voice_panel_text::issue(VoiceIssue::MicBlocked, L10nEn::instance(), consent, advice), "advice for Allow/Deny/Allow");
    EXPECT_EQ(voice_panel_text::issue(VoiceIssue::Microphone, L10nEn::instance(), std::nullopt, advice), "advice for none");
}

TEST(VoicePanelTexts, TheCountdownInBothLanguages)
{
    // The seconds are put into the sentence as a plain number with a short unit, so 1 and 59 need
    // no different word forms.
    EXPECT_EQ(voice_panel_text::away(59s, L10nEn::instance()),
              "Alone and away: you leave the channel in 59 s. Speak or touch the app to stay.");
    EXPECT_EQ(voice_panel_text::away(1s, L10nRu::instance()),
              "Вы одни в канале и неактивны: выход через 1 с. Скажите что-нибудь или нажмите в приложении, чтобы остаться.");
}

class VoicePanelTest : public VoicePanelsFixture
{
protected:
    // The panel in a wide window, as the shell shows it.
    VoicePanel *panel()
    {
        window.resize(1000, 700);
        // The window is the parent and so owns the panel; tests keep a bare pointer and must not
        // delete it. The two callbacks only count their calls.
        auto *made = new VoicePanel(*store, voice, [this] { ++opened; }, [this] { ++settings; }, {}, nullptr, &window);
        made->setGeometry(0, 0, 353, 400);
        // Shown after the panel is made: a child added to a window already on screen stays hidden
        // until it is shown itself. In this order a hidden panel means that it hid itself.
        window.show();
        return made;
    }
    template<typename T>
    static qsizetype shownCount(const QWidget *panel)
    {
        const QList<T *> all = panel->findChildren<T *>();
        // `findChildren` also returns hidden widgets at any depth, so these are filtered.
        // Visibility is asked relative to the panel, which leaves out whether the panel and the
        // window around it are on screen.
        return std::count_if(all.begin(), all.end(), [panel](const T *each) { return each->isVisibleTo(panel); });
    }
    // A member of the derived fixture, so it is destroyed before the base destructor calls
    // `voice.dispose()`. The panels it owns are therefore gone while the engine and the store they
    // refer to still exist.
    QWidget window;
    int opened = 0;
    int settings = 0;
};

TEST_F(VoicePanelTest, IdleWithoutAnIssueTakesNoSpace)
{
    ready(readyJson({soundGuildJson(R"("soundboard")")}));
    VoicePanel *shown = panel();
    // The window itself is shown by now, so this can be false only because the panel hides when
    // there is neither a call nor an issue. The card then keeps its idle 80.
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(MeCard::room(&voice), 80);
}

TEST_F(VoicePanelTest, AConnectedCallNamesItsPlaceAndOpensIt)
{
    startCall(2);
    VoicePanel *shown = panel();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->shownTexts().contains("Voice connected"));
    EXPECT_TRUE(shown->shownTexts().contains("c103 · Server 10"));
    EXPECT_FALSE(shown->showsListenOnly());
    // The plain connected room, which also tells that no countdown, silent note or sharing row is
    // present after joining.
    EXPECT_EQ(MeCard::room(&voice), 186);
    EXPECT_EQ(shownCount<CameraButton>(shown), 1);
    EXPECT_EQ(shownCount<ScreenButton>(shown), 1);
    ASSERT_NE(shown->disconnectButton(), nullptr);
    EXPECT_TRUE(shown->disconnectButton()->isEnabled());

    // The soundboard button opens the inline soundboard; a press elsewhere closes it.
    ASSERT_NE(shown->soundboardButton(), nullptr);
    shown->soundboardButton()->click();
    EXPECT_TRUE(shown->isSoundboardOpen());
    ASSERT_NE(shown->inlineSoundboard(), nullptr);
    EXPECT_EQ(shown->inlineSoundboard()->form(), SoundboardForm::Inline);
    // A separate top-level widget, not a child of the window. A press on it doesn't travel up to
    // the panel through parents, so closing the soundboard can't rely on the panel's own mouse
    // events.
    QWidget elsewhere;
    elsewhere.show();
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    EXPECT_FALSE(shown->isSoundboardOpen());
}

TEST_F(VoicePanelTest, AListenOnlyCallShowsTheMark)
{
    // The last argument makes the server's join answer say `can_speak: false`. The call still
    // connects, but the panel must then offer neither the camera nor the screen, as the zero
    // counts below check.
    startCall(2, R"("soundboard")", false);
    VoicePanel *shown = panel();
    EXPECT_TRUE(shown->showsListenOnly());
    EXPECT_EQ(shownCount<CameraButton>(shown), 0);
    EXPECT_EQ(shownCount<ScreenButton>(shown), 0);
}

TEST_F(VoicePanelTest, AConversationCallNamesOnlyTheConversation)
{
    ready(readyJson({soundGuildJson(R"("soundboard")")}));
    // `startCall` scripts only channel 103, so this test prepares the answer for 300 itself, and
    // does so before joining because the join sends this request. Channel 300 isn't among the
    // channels of server 10.
    backend.on("POST", "/api/v1/channels/300/voice",
               FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:300","can_speak":true})"));
    runTask(voice.join(QStringLiteral("300")));
    VoicePanel *shown = panel();
    const std::optional<Channel> conversation = store->channelById("300");
    // Stops the test here if the store doesn't know the conversation, since the next line reads
    // its name through the optional.
    ASSERT_TRUE(conversation);
    EXPECT_TRUE(shown->shownTexts().contains(conversation->name));
    // The account holds the soundboard right in server 10, yet a conversation gets no soundboard
    // button: the right doesn't carry over to a call outside the server.
    EXPECT_EQ(shown->soundboardButton(), nullptr);
}

TEST_F(VoicePanelTest, AnIssueStaysAfterTheCallEnded)
{
    ready(readyJson({soundGuildJson(R"("soundboard")")}));
    // The refusal is what produces the issue: a 403 ends the join back in Idle with an issue set.
    // Both are asserted before the panel is made, so a failure further down concerns the panel and
    // not the setup.
    backend.on("POST", "/api/v1/channels/103/voice", FakeReply::json(403, R"({"error":"missing_access"})"));
    runTask(voice.join(QStringLiteral("103")));
    ASSERT_EQ(voice.phase(), VoicePhase::Idle);
    ASSERT_TRUE(voice.issue());
    VoicePanel *shown = panel();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->shownTexts().contains("Voice connected"));
    EXPECT_EQ(shown->disconnectButton(), nullptr);
    // Matches the `idle_with_an_issue` row: the issue alone keeps the panel open, without a call
    // to name or to leave.
    EXPECT_EQ(MeCard::room(&voice), 150);
}

TEST_F(VoicePanelTest, TheCardOpensTheVoicePageInTheActiveLanguage)
{
    startCall(2);
    // Starts with a value the callback isn't expected to give. The final check for an empty
    // optional then fails if the callback never ran, which an empty start would hide.
    std::optional<QString> page = QStringLiteral("none");
    MeCard card(*store, &voice, {.onSettings = [&](std::optional<QString> title) { page = title; }});
    card.show();
    EXPECT_EQ(card.mePanel()->name(), "Me");
    EXPECT_EQ(card.mePanel()->status(), "Online");
    for (QAbstractButton *button : card.mePanel()->findChildren<QAbstractButton *>()) {
        // The button has no accessor here and is found by its English tooltip, so a change of that
        // text leaves nothing clicked and `page` at "none".
        if (button->toolTip() == "Settings")
            button->click();
    }
    EXPECT_EQ(page, std::nullopt);
}

TEST_F(VoicePanelTest, TheSilentNoteChecksTheMicrophoneInTheVoiceSettings)
{
    startCall(2);
    int asked = 0;
    // Counts its calls and returns a text unlike the general one, so the checks can tell which of
    // the two the note used and whether the function was asked at all.
    const MicAdvice advice = [&](const L10n &, const std::optional<QString> &) {
        ++asked;
        return QStringLiteral("system advice");
    };
    MicSilentNote note(voice, advice, [this] { ++settings; });
    // Without a refusal in the system's answer the general advice stands.
    EXPECT_EQ(note.advice(), "No one hears you. Check that the right microphone is chosen and Tarvolin may use it.");
    EXPECT_EQ(asked, 0);
    for (QAbstractButton *button : note.findChildren<QAbstractButton *>()) {
        if (button->text() == "Check the microphone")
            button->click();
    }
    EXPECT_EQ(settings, 1);
}

// Every widget under `root` now, to tell a rebuild from an update in place.
QSet<QWidget *> widgetsOf(const QWidget *root)
{
    // The search goes through all levels and leaves out `root` itself. The set holds pointers, so
    // comparing two of them compares which widgets exist, not what they show.
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    return {all.begin(), all.end()};
}

// The panels have different constructors, so each row brings a function that builds its own. The
// parent passed in owns the result.
struct QuietCase {
    const char *name;
    std::function<QWidget *(Workspace &, Voice &, QWidget *)> make;
};

const QuietCase kQuiet[] = {
    {"own_card", [](Workspace &store, Voice &voice, QWidget *parent) -> QWidget * {
         return new MeCard(store, &voice, {}, parent);
     }},
    {"voice_panel", [](Workspace &store, Voice &voice, QWidget *parent) -> QWidget * {
         return new VoicePanel(store, voice, {}, {}, {}, nullptr, parent);
     }},
    {"soundboard", [](Workspace &store, Voice &voice, QWidget *parent) -> QWidget * {
         return new SoundboardPanel(store, voice, SoundboardForm::Popup, {}, nullptr, parent);
     }},
};

// `VoicePanelTest` is already a test class, so the parameter comes from `WithParamInterface`;
// `TestWithParam` would bring in a second test base.
class QuietPanels : public VoicePanelTest, public testing::WithParamInterface<QuietCase> {};

TEST_P(QuietPanels, AMessageInAnotherChannelRebuildsNoWidget)
{
    startCall(2);
    window.resize(1000, 700);
    QWidget *shown = GetParam().make(*store, voice, &window);
    window.show();
    // Widgets given to `deleteLater` remain children until this event is delivered. Without the
    // flush, leftovers from building could enter the first set and vanish later, which would look
    // like a rebuild.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QSet<QWidget *> before = widgetsOf(shown);
    // Two empty sets are equal, so without this check a panel that built nothing would pass.
    ASSERT_FALSE(before.isEmpty());
    dispatch("MESSAGE_CREATE", messageJson("900", "101", "2"));
    // The second message mentions the account itself, so a mention is covered beside an ordinary
    // message. Both go to text channel 101, while the call is in 103.
    dispatch("MESSAGE_CREATE", messageJson("901", "101", "2", R"("mentions":["1"])"));
    // Flushes again so that replaced widgets are really gone and the comparison sees only what is
    // there now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(widgetsOf(shown), before);
}

INSTANTIATE_TEST_SUITE_P(VoicePanels, QuietPanels, testing::ValuesIn(kQuiet), CaseName());

TEST_F(VoicePanelTest, TheCountdownCountsInPlaceAndTheAccountChangesInPlace)
{
    startCall(2);
    MeCard card(*store, &voice, {});
    card.resize(353, 400);
    card.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Puts the fed clock 250 s after the fixture's start: 1000 + 250000 = 251000 ms. The engine
    // notices it on its own 2 ms tick, hence the wait for `awayIn`.
    nowMs = 1000 + 250000;
    ASSERT_TRUE(waitUntil([&] { return voice.awayIn().has_value(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Taken only once the countdown is on the card: its appearance may add widgets, its later
    // steps may not.
    const QSet<QWidget *> counting = widgetsOf(&card);
    const std::chrono::seconds first = *voice.awayIn();
    nowMs += 5000;
    // Five seconds on, the wait is for a smaller value. The optional is tested first on each try
    // because the countdown may be absent at that moment.
    ASSERT_TRUE(waitUntil([&] { return voice.awayIn() && *voice.awayIn() < first; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.voicePanel()->shownTexts().contains(voice_panel_text::away(*voice.awayIn(), L10n::of())));
    EXPECT_EQ(widgetsOf(&card), counting);

    // The account's own change: its name and status in the same labels.
    voice.active();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Ending the countdown may change the card, so the account check takes its own set after the
    // flush, and from the account panel alone.
    const QSet<QWidget *> account = widgetsOf(card.mePanel());
    Me renamed = store->account().me();
    renamed.displayName = QStringLiteral("Renamed");
    renamed.status = PresenceStatus::Busy;
    // The changed copy goes back through the store, so the name and status reach the labels by the
    // store's own notice; nothing calls the card directly.
    store->account().take(renamed);
    EXPECT_EQ(card.mePanel()->name(), "Renamed");
    EXPECT_EQ(card.mePanel()->status(), statusName(L10n::of(), PresenceStatus::Busy));
    EXPECT_EQ(widgetsOf(card.mePanel()), account);
}

} // namespace

} // namespace tarvolin
