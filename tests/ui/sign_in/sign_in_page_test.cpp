// The sign-in page over a real Session on the fake backend, driven by keyboard and mouse.
#include "ui/sign_in/sign_in_page.h"

#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "platform/memory_secure_store.h"
#include "state/session/session.h"
#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"
#include "ui/sign_in/sign_in_note.h"
#include "ui/sign_in/sign_in_title.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// The profile JSON answers GET /api/v1/me and is also embedded in kSignedIn below, so it must stay
// above that line: globals in one file are built in order.
const QByteArray kMe = R"({"id":"7","username":"ann","display_name":"Ann","status":"online"})";
// A sign-up reply that carries the token and the profile together, while the verify replies in
// these tests carry a token without a profile.
const QByteArray kSignedIn = R"({"token":"tok","me":)" + kMe + "}";

// Each test gets a fresh backend, session and page. A test registers replies on the backend, opens
// the page, acts on visible widgets through the helpers, then checks three places: what the page
// shows, which requests reached the backend, and what the session holds. Replies arrive through
// the event loop, so a check that depends on one has to sit behind waitUntil().
class SignInPageTest : public testing::Test
{
protected:
    // These default replies exist before the test body starts. A test that needs another answer on
    // the same path registers its own with on() or once() before it triggers the request.
    SignInPageTest()
    {
        // Asking for a code succeeds unless a test replaces this reply.
        backend.on("POST", "/api/v1/auth/code", FakeReply::json(200, "{}"));
        // After a verify reply with only a token, the profile has to come from this path, and the
        // tests wait for session.me() to see it.
        backend.on("GET", "/api/v1/me", FakeReply::json(200, kMe));
    }

    // The page with quick timers unless a test needs the real ones; opened addresses are kept.
    void open(SignInSettings settings = quick())
    {
        // This replaces whatever openUrl the caller passed, so a Discord test records the address
        // in `opened` and starts no browser. The lambda keeps `this`, which is fine because the
        // fixture owns the page.
        settings.openUrl = [this](const QUrl &url) { opened.append(url); };
        // On a second open() the new page is built first and the old one is destroyed by the
        // assignment, both over the same session.
        page = std::make_unique<SignInPage>(session, std::move(settings));
        page->resize(800, 700);
        page->show();
        // Qt reports hasFocus() only inside the active window, so the focus checks and the keys
        // sent to QApplication::focusWidget() depend on this activation and the wait after it.
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    // It has to be static because open() uses it as a default argument, which can't call a member
    // of an object. With a 5 ms tick the 60-step resend countdown takes about 300 ms instead of a
    // minute.
    static SignInSettings quick()
    {
        return {.cooldownTick = 5ms, .usernameDelay = 20ms, .discordPoll = 20ms};
    }

    // The shown field labelled `label`.
    QLineEdit *field(const QString &label) const
    {
        // Fields of the other steps may exist while hidden, so visibility is checked before the
        // label. The label is compared with the accessible name, which also checks what a screen
        // reader would announce.
        for (QLineEdit *input : page->findChildren<QLineEdit *>()) {
            if (input->isVisible() && input->accessibleName() == label)
                return input;
        }
        // A function that returns a value can't use ASSERT, so the failure is recorded here and
        // the caller receives null.
        ADD_FAILURE() << "no field " << label.toStdString();
        return nullptr;
    }

    // The shown button whose label starts with `label`.
    QPushButton *button(const QString &label) const
    {
        // A missing button is not a failure here: null is a valid answer, and several tests use it
        // to prove that a button is gone.
        for (QPushButton *push : page->findChildren<QPushButton *>()) {
            // A button that is busy has an empty text, so its accessible name stands in and "Get a
            // code" is still found while its request runs. The match is by prefix, so "Send again"
            // also finds "Send again in 60 s".
            const QString shown = push->text().isEmpty() ? push->accessibleName() : push->text();
            if (push->isVisible() && shown.startsWith(label))
                return push;
        }
        return nullptr;
    }

    // The whole text must match, and only visible labels count, so a sentence left in a hidden
    // label reads as not shown.
    bool showsText(const QString &text) const
    {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return true;
        }
        return false;
    }

    // The title is looked up by type, without a visibility check, and its text is read at the
    // moment of the call.
    QString title() const { return page->findChild<SignInTitle *>()->text(); }

    // The text is added at the cursor and replaces nothing: typing "A" and then "nn" leaves both
    // in the field. A test that wants a new value clears the field first. The assertion leaves
    // only this helper, not the test that called it.
    void type(const QString &label, const QString &text)
    {
        QLineEdit *input = field(label);
        ASSERT_NE(input, nullptr);
        input->setFocus();
        QTest::keyClicks(input, text);
    }

    // This is a real mouse click in the middle of the button, so a disabled button swallows it
    // just as it would for a user.
    void click(const QString &label)
    {
        QPushButton *push = button(label);
        ASSERT_NE(push, nullptr) << label.toStdString();
        QTest::mouseClick(push, Qt::LeftButton);
    }

    // Asks for a code for ann@example.com and waits for the code step.
    void reachCodeStep()
    {
        // The spaces around the address are deliberate: the request must carry it trimmed, while
        // the field keeps it as typed.
        type("Email", "  ann@example.com ");
        click("Get a code");
        // The step changes only after the backend has answered, hence the wait. One code request
        // has been sent by the time this returns, and later counts include it.
        ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Code; }));
    }

    // The order of these members matters: each is built from those above it, and destruction runs
    // in reverse. The page goes first, then the session it uses, then the API and the backend.
    FakeBackend backend;
    Api api{backend.baseUrl(), FakeBackend::unreachableUrl()};
    // The store is shared with the session so that a test can read what the session saved in it.
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    Session session{api, store};
    // Addresses are kept in the order the page asked to open them, repeats included.
    QList<QUrl> opened;
    std::unique_ptr<SignInPage> page;
};

// The full path of an existing account: address, mailed code, token, profile. Both request bodies
// are compared as exact text, so the order of the JSON keys counts too.
TEST_F(SignInPageTest, SignsInWithTheMailedCode)
{
    open();
    EXPECT_EQ(title(), "Sign in to Tarvolin");
    EXPECT_TRUE(showsText("No password: we email you a code."));
    // The field has the focus without a click, so a user can start typing at once.
    EXPECT_TRUE(field("Email")->hasFocus());
    reachCodeStep();
    const auto mailed = backend.requestsTo("POST", "/api/v1/auth/code");
    ASSERT_EQ(mailed.size(), 1);
    EXPECT_EQ(mailed.first().body, R"({"email":"ann@example.com"})");
    EXPECT_TRUE(showsText("We sent a code to ann@example.com"));
    EXPECT_TRUE(field("Code from the email")->hasFocus());

    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"));
    // Letters and spaces are dropped; the sixth digit sends the code without Enter.
    type("Code from the email", "12 3a45");
    // "12 3a45" leaves the five digits 12345, one short of a full code, so nothing may have been
    // sent yet.
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/auth/verify").isEmpty());
    type("Code from the email", "6");
    ASSERT_TRUE(waitUntil([&] { return session.me().has_value(); }));
    const auto verified = backend.requestsTo("POST", "/api/v1/auth/verify");
    ASSERT_EQ(verified.size(), 1);
    EXPECT_EQ(verified.first().body,
              R"({"email":"ann@example.com","code":"123456","device":"Windows"})");
    // The token must also reach the store, not just the running session.
    EXPECT_EQ(store->values().value(Session::kTokenKey), "tok");
}

// The address is refused on the page itself: the step stays the same and the backend sees no
// request of any kind.
TEST_F(SignInPageTest, AnAddressWithoutAnAtSignSendsNothing)
{
    open();
    type("Email", "ann.example.com");
    // Return inside the field submits the form, the same as a click on the button.
    QTest::keyClick(field("Email"), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return showsText("Check the email address."); }));
    EXPECT_EQ(page->flow().step(), SignInFlow::Step::Email);
    EXPECT_TRUE(backend.requests().isEmpty());
}

// The second press comes while the first request is still running and must not send another one.
TEST_F(SignInPageTest, TwoQuickPressesAskForOneCode)
{
    open();
    // The 100 ms delay keeps the request open long enough for the checks below to see the busy
    // state. Without it the step could change first.
    backend.on("POST", "/api/v1/auth/code", FakeReply::json(200, "{}").delayed(100ms));
    type("Email", "ann@example.com");
    click("Get a code");
    // The button spins and is disabled while the request runs.
    EXPECT_FALSE(button("Get a code")->isEnabled());
    EXPECT_TRUE(button("Get a code")->text().isEmpty());
    // Return in the field does not go through the disabled button, so disabling the button alone
    // would not be enough to pass.
    QTest::keyClick(field("Email"), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Code; }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/code").size(), 1);
}

// A wrong code leaves the user on the same step with the digits still there to correct, and the
// sentence takes its number from tries_left in the reply.
TEST_F(SignInPageTest, AWrongCodeShowsItsSentenceAndKeepsTheStep)
{
    open();
    reachCodeStep();
    // once() answers a single request, so the corrected code below can be given a different reply.
    backend.once("POST", "/api/v1/auth/verify",
                 FakeReply::json(400, R"({"error":"bad_code","tries_left":2})"));
    type("Code from the email", "111111");
    ASSERT_TRUE(waitUntil([&] { return showsText("Wrong code. Tries left: 2."); }));
    EXPECT_EQ(page->flow().step(), SignInFlow::Step::Code);
    EXPECT_EQ(field("Code from the email")->text(), "111111");
    // The "error" property is what marks the field as wrong, apart from the sentence beside it.
    EXPECT_TRUE(field("Code from the email")->property("error").toBool());

    // Changing one digit back to six sends again.
    backend.once("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"));
    // Backspace leaves five digits, 11111, and the "2" makes six again. Reaching six is what sends
    // 111112, with no button pressed.
    QTest::keyClick(field("Code from the email"), Qt::Key_Backspace);
    type("Code from the email", "2");
    ASSERT_TRUE(waitUntil([&] { return session.me().has_value(); }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/verify").last().json()["code"].text(),
              "111112");
}

// Going back to the first step must not wipe the explanation of why the code failed, since the
// user needs it to know what to do next.
TEST_F(SignInPageTest, AnotherEmailKeepsTheCodesSentence)
{
    open();
    reachCodeStep();
    backend.once("POST", "/api/v1/auth/verify", FakeReply::json(400, R"({"error":"code_expired"})"));
    type("Code from the email", "111111");
    ASSERT_TRUE(waitUntil([&] { return showsText("The code has expired. Ask for a new one."); }));
    click("Use another email");
    EXPECT_EQ(page->flow().step(), SignInFlow::Step::Email);
    EXPECT_TRUE(showsText("The code has expired. Ask for a new one."));
    // The address comes back exactly as typed, spaces included, because trimming applies to the
    // request and not to the field.
    EXPECT_EQ(field("Email")->text(), "  ann@example.com ");
}

// With the real timer the button counts down from 60 and stays disabled. The click in the middle
// must do nothing, so the only code request is the one from reachCodeStep().
TEST_F(SignInPageTest, ResendWaitsOutTheCountdown)
{
    open({});   // a real second per tick
    reachCodeStep();
    // The pointer is kept because the button stays the same while its text changes with each tick.
    QPushButton *resend = button("Send again");
    ASSERT_NE(resend, nullptr);
    EXPECT_EQ(resend->text(), "Send again in 60 s");
    EXPECT_FALSE(resend->isEnabled());
    QTest::mouseClick(resend, Qt::LeftButton);
    // One tick is enough to prove that the countdown runs, so the test takes about a second and
    // not a minute.
    EXPECT_TRUE(waitUntil([&] { return resend->text() == "Send again in 59 s"; }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/code").size(), 1);
}

// The quick timer runs the countdown to its end, 60 ticks of 5 ms. The button then loses its
// number, and pressing it sends a second code and starts the countdown again.
TEST_F(SignInPageTest, ResendOpensWhenTheCountdownEnds)
{
    open();
    reachCodeStep();
    QPushButton *resend = button("Send again");
    ASSERT_NE(resend, nullptr);
    ASSERT_TRUE(waitUntil([&] { return resend->isEnabled(); }));
    EXPECT_EQ(resend->text(), "Send again");
    EXPECT_EQ(page->flow().cooldown(), 0);
    // Two digits of the old code are typed so that the check below can see them cleared.
    type("Code from the email", "12");
    QTest::mouseClick(resend, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("POST", "/api/v1/auth/code").size() == 2; }));
    // The backend sees the request before the page has handled the answer. The field and the
    // countdown are settled only once the flow is no longer busy.
    ASSERT_TRUE(waitUntil([&] { return !page->flow().isBusy(); }));
    EXPECT_EQ(field("Code from the email")->text(), "");
    // The check is for more than zero and not for 60, because with 5 ms ticks some may already
    // have passed.
    EXPECT_GT(page->flow().cooldown(), 0);
}

// The keys that press a focused button, the way a keyboard-only user signs in.
struct PressCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Return and the keypad's Enter are different keys in Qt, and the keypad one arrives with its own
// modifier, so each needs a case.
const PressCase kPresses[] = {
    {"return", Qt::Key_Return, Qt::NoModifier},
    {"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier},
    {"space", Qt::Key_Space, Qt::NoModifier},
};

// It adds the key as a parameter to the page fixture, whose helpers and default replies stay
// available.
class SignInPageKeys : public SignInPageTest, public testing::WithParamInterface<PressCase>
{
protected:
    // SetUp runs before the test body, so the theme is in place when open() builds the page.
    void SetUp() override { TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false); }
};

// The button is reached by Tab from the address field and pressed by the key of the case. One
// press must send exactly one request.
TEST_P(SignInPageKeys, PressAFocusedButton)
{
    open();
    type("Email", "ann@example.com");
    QTest::keyClick(field("Email"), Qt::Key_Tab);
    QPushButton *getCode = button("Get a code");
    // This also fixes the tab order: the button comes directly after the address field.
    ASSERT_TRUE(getCode->hasFocus());
    QTest::keyClick(getCode, GetParam().key, GetParam().modifiers);
    ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Code; }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/code").size(), 1);
}

// Every row of kPresses becomes a test of its own, and the last argument names it in place of the
// default index.
INSTANTIATE_TEST_SUITE_P(SignIn, SignInPageKeys, testing::ValuesIn(kPresses),
                         CaseName());

// Pressing the button starts a new countdown, which disables it. A disabled button can't take
// keys, so the focus has to move to the code field or a keyboard user would be stuck.
TEST_F(SignInPageTest, SendAgainHandsTheKeysToTheCodeField)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    open();
    reachCodeStep();
    QPushButton *resend = button("Send again");
    ASSERT_TRUE(waitUntil([&] { return resend->isEnabled(); }));
    // The focus arrives the way Tab would bring it, without depending on how many stops lie before
    // the button.
    resend->setFocus(Qt::TabFocusReason);
    QTest::keyClick(resend, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("POST", "/api/v1/auth/code").size() == 2; }));
    // Both the new countdown and the move of the focus are checked after the answer has been
    // handled, not when the request arrives.
    ASSERT_TRUE(waitUntil([&] { return !page->flow().isBusy(); }));
    EXPECT_FALSE(resend->isEnabled());   // counting down again
    EXPECT_TRUE(field("Code from the email")->hasFocus());
    // The digits go to whatever holds the focus and not to the field by name, which proves that
    // typing can simply go on.
    QTest::keyClicks(QApplication::focusWidget(), "123");
    EXPECT_EQ(field("Code from the email")->text(), "123");
}

// A button reached by Tab wears a ring in the palette's focus colour along its rounded edge.
TEST_F(SignInPageTest, AButtonReachedByTabWearsTheFocusRing)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    open();
    QPushButton *discord = button("Sign in with Discord");
    ASSERT_NE(discord, nullptr);
    // The colour comes from the button's own palette, so the test holds if the theme's value
    // changes.
    const QColor focus = TarvolinTheme::paletteOf(discord).focus;
    // Each call grabs the button anew, since an image does not follow later repaints. The first
    // pixel lies one in from the left edge at half height, where the ring runs straight. The
    // second is the very corner, which a rounded ring leaves out.
    const auto edge = [&] {
        const QImage shot = discord->grab().toImage();
        return std::pair(shot.pixelColor(1, shot.height() / 2), shot.pixelColor(0, 0));
    };
    EXPECT_NE(edge().first, focus);   // no ring before the focus comes

    // Two presses are needed: the first goes to "Get a code", the second to the Discord button.
    QTest::keyClick(field("Email"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(discord->hasFocus());
    const auto [side, corner] = edge();
    EXPECT_EQ(side, focus);
    EXPECT_NE(corner, focus);   // the ring follows the rounded corner
}

// Where the title stands on the page, which is where the whole column stands.
QPoint titleAt(const SignInPage &page)
{
    // The title stands in for the column because it moves with it.
    const auto *title = page.findChild<SignInTitle *>();
    // mapTo walks up through the parents in between, so a shift of any of them, including by
    // scrolling, shows in the result.
    return title->mapTo(&page, QPoint());
}

// The line under the field has to fit into space that is already there. If it pushed the layout,
// the title's position would differ from the one taken before the error.
TEST_F(SignInPageTest, AnErrorLineDoesNotMoveTheColumn)
{
    open();
    const QPoint before = titleAt(*page);
    // "ann" has no at sign, so the error appears without a request.
    type("Email", "ann");
    click("Get a code");
    ASSERT_TRUE(waitUntil([&] { return showsText("Check the email address."); }));
    EXPECT_EQ(titleAt(*page), before);
}

// The profile step of a new account by e-mail in the smallest window (940 x 560 less the 30-pixel
// title bar), in both languages: everything shows, nothing scrolls.
TEST_F(SignInPageTest, TheProfileStepFitsTheSmallestWindow)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    for (const char *language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        // The language is set before open(), so the page is built in it from the start.
        ActiveLanguage::instance().setStoredLocale(QString::fromLatin1(language));
        open();
        // 560 less 30 leaves 530. It comes after open(), which gives the page its usual 800 x 700.
        page->resize(940, 530);
        // The labels differ between the languages, so the test types into the focused widget and
        // does not look for a field by name.
        QTest::keyClicks(QApplication::focusWidget(), "ann@example.com");
        // The flow is called directly for the same reason: the button's label depends on the
        // language.
        page->findChild<SignInFlow *>()->sendCode();
        ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Code; }));
        backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"signup_token":"st"})"));
        QTest::keyClicks(QApplication::focusWidget(), "123456");
        ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Profile; }));
        // One turn of the event loop lets the layout of the new step settle before it is measured.
        QTest::qWait(0);
        const auto *scroll = page->findChild<QScrollArea *>();
        // A maximum of zero means that the content is no taller than the view.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QPushButton *create = nullptr;
        // The button can't be found by one label in both languages, so the last visible button
        // with a text, in child order, is taken.
        for (QPushButton *push : page->findChildren<QPushButton *>()) {
            if (push->isVisible() && push->y() >= 0 && !push->text().isEmpty())
                create = push;
        }
        ASSERT_NE(create, nullptr);
        // The button's rectangle is moved into the page's coordinates, so that contains() compares
        // like with like.
        const QRect shown(create->mapTo(page.get(), QPoint()), create->size());
        EXPECT_TRUE(page->rect().contains(shown)) << create->text().toStdString();
        // The page is destroyed before the language changes, so each round starts from a new one
        // at the first step.
        page.reset();
    }
    // The language is shared by the whole process, and the other tests look for English labels.
    ActiveLanguage::instance().setStoredLocale("en");
}

// A narrow window narrows the column and never scrolls sideways.
TEST_F(SignInPageTest, TheColumnNarrowsWithTheWindow)
{
    open();
    const auto *title = page->findChild<SignInTitle *>();
    // The layout may take more than one turn of the loop under load.
    page->resize(420, 700);
    // A 24-pixel margin on each side leaves 420 - 48 = 372 for the column.
    EXPECT_TRUE(waitUntil([&] { return title->width() <= 420 - 2 * 24; })) << title->width();
    EXPECT_EQ(page->findChild<QScrollArea *>()->horizontalScrollBar()->isVisible(), false);
    page->resize(940, 700);
    // At 940 the margins would allow 892, but the column stops growing at 400.
    EXPECT_TRUE(waitUntil([&] { return title->width() == 400; })) << title->width();
}

// A window too low for the column scrolls it with the theme's thin bar, which has no arrows.
TEST_F(SignInPageTest, ALowWindowScrollsWithTheThinBar)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    open();
    // 260 pixels is too low even for the short first step, so the bar has to appear.
    page->resize(600, 260);
    QScrollBar *bar = page->findChild<QScrollArea *>()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible(); }));
    EXPECT_EQ(bar->width(), 10);
    // The style needs a filled option to work out the parts of the bar. initFrom() copies only
    // general widget state, so the orientation, range and page step are set by hand.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.rect = bar->rect();
    // An empty rectangle for both arrows means that the style gives them no room.
    for (const auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine}) {
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
    }
    // The handle shows in the palette's strong border colour.
    const QImage shot = bar->grab().toImage();
    // Nothing has been scrolled, so the handle starts at the top, and a point 20 pixels down the
    // middle falls on it.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 20), TarvolinTheme::paletteOf(bar).borderStrong);
}

// A signup_token in the verify reply, in place of a token, leads to the profile step. The test
// then goes through each field's rules and ends with a sign-up whose body is compared as exact
// text.
TEST_F(SignInPageTest, ANewAccountChoosesAFreeUsername)
{
    open();
    reachCodeStep();
    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"signup_token":"st"})"));
    backend.on("GET", "/api/v1/usernames/ann", FakeReply::json(200, R"({"available":false})"));
    backend.on("GET", "/api/v1/usernames/ann.k", FakeReply::json(200, R"({"available":true})"));
    type("Code from the email", "123456");
    ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Profile; }));
    EXPECT_EQ(title(), "What should we call you");
    EXPECT_TRUE(field("Username")->hasFocus());
    EXPECT_TRUE(showsText("Latin letters, digits, dot and _, 2 to 32 characters. Friends find you by it."));

    // One letter is below the minimum of two, so the rule appears at once, without waiting for the
    // backend.
    type("Username", "A");
    EXPECT_TRUE(showsText("Latin letters, digits, dot and _ only, 2 to 32 characters."));
    // The field now holds three letters and shows them in lower case, so "A" and "nn" become
    // "ann". That name is valid, and after a short pause it is looked up.
    type("Username", "nn");
    EXPECT_EQ(field("Username")->text(), "ann");
    ASSERT_TRUE(waitUntil([&] { return showsText("This username is taken."); }));
    EXPECT_TRUE(field("Username")->property("error").toBool());
    type("Username", ".k");
    ASSERT_TRUE(waitUntil([&] { return showsText("Username is free"); }));
    EXPECT_FALSE(field("Username")->property("error").toBool());
    // Only names that paused long enough were looked up.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/usernames/a").size(), 0);

    // Input stops at 32 characters: the last eight of the 40 are not taken.
    type("Display name", QString(40, u'x'));
    EXPECT_EQ(field("Display name")->text().size(), 32);
    // type() adds to what is there, so the full field must be emptied first.
    field("Display name")->clear();
    type("Display name", "Ann K");
    // The field adds the dots itself. 31 February has the right shape and is accepted while
    // typing; it is refused only when the form is sent.
    type("Date of birth", "31022000");
    EXPECT_EQ(field("Date of birth")->text(), "31.02.2000");
    click("Create account");
    ASSERT_TRUE(waitUntil([&] { return showsText("Check the date of birth."); }));
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/auth/signup").isEmpty());

    // This is registered after the refused attempt, which must not have reached this path.
    backend.on("POST", "/api/v1/auth/signup", FakeReply::json(200, kSignedIn));
    field("Date of birth")->clear();
    // Day, month, year: 05032001 is 5 March 2001 and goes out as 2001-03-05.
    type("Date of birth", "05032001");
    QTest::keyClick(field("Date of birth"), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return session.me().has_value(); }));
    const auto signedUp = backend.requestsTo("POST", "/api/v1/auth/signup");
    ASSERT_EQ(signedUp.size(), 1);
    EXPECT_EQ(signedUp.first().body, R"({"signup_token":"st","username":"ann.k",)"
                                     R"("display_name":"Ann K","birth_date":"2001-03-05",)"
                                     R"("device":"Windows"})");
}

// An answer counts only if it is about the name now in the field. Otherwise a slow answer for "bo"
// would call "bob" free although it is taken.
TEST_F(SignInPageTest, AStaleUsernameAnswerIsDropped)
{
    open();
    reachCodeStep();
    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"signup_token":"st"})"));
    // The delays fix the order: "bo" is answered after 150 ms, and "bob", asked later, after 300
    // ms, so the outdated answer comes first.
    backend.on("GET", "/api/v1/usernames/bo",
               FakeReply::json(200, R"({"available":true})").delayed(150ms));
    backend.on("GET", "/api/v1/usernames/bob", FakeReply::json(200, R"({"available":false})").delayed(300ms));
    type("Code from the email", "123456");
    ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Profile; }));
    type("Username", "bo");
    // The lookup of "bo" must have left before the next letter is typed. Otherwise the pause would
    // start again and "bo" would not be asked about at all.
    ASSERT_TRUE(backend.waitForRequests(backend.requests().size() + 1));
    type("Username", "b");
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("GET", "/api/v1/usernames/bob").isEmpty(); }));
    // The answer for "bo" arrives first and is dropped; "bob" then decides.
    ASSERT_TRUE(waitUntil([&] { return showsText("This username is taken."); }));
    EXPECT_FALSE(showsText("Username is free"));
}

// When the backend says that the sign-up has expired, its token is of no more use, so the page
// goes back to the address step and explains why there.
TEST_F(SignInPageTest, AnExpiredSignUpStartsOverFromTheEmail)
{
    open();
    reachCodeStep();
    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"signup_token":"st"})"));
    backend.on("POST", "/api/v1/auth/signup", FakeReply::json(400, R"({"error":"signup_expired"})"));
    type("Code from the email", "123456");
    ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Profile; }));
    // The display name is left empty on purpose or not, but that does not hold back the request.
    type("Username", "ann");
    type("Date of birth", "05032001");
    click("Create account");
    ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Email; }));
    EXPECT_TRUE(showsText("Signing up took over 30 minutes. Start again from signing in."));
}

// The wait for Discord outlives a pending answer and a dropped connection. It ends here with an
// address that already has an account, so the user must prove it with a mailed code before the two
// are linked.
TEST_F(SignInPageTest, DiscordFindsAnAccountToLink)
{
    backend.on("POST", "/api/v1/auth/discord",
               FakeReply::json(200, R"({"state":"s1","url":"https://discord.example/authorize?state=s1"})"));
    // The three replies are used up in this order, one per poll: still pending, connection
    // dropped, account found.
    backend.once("GET", "/api/v1/auth/discord/s1", FakeReply::json(200, "{}"));
    backend.once("GET", "/api/v1/auth/discord/s1", FakeReply::hangUp());
    backend.once("GET", "/api/v1/auth/discord/s1",
                 FakeReply::json(200, R"({"email":"ann@example.com","link_ticket":"lt"})"));
    // The tick is a full second so that the countdown still reads 60 when it is checked below.
    // With 5 ms it would already have moved on.
    open({.cooldownTick = 1000ms, .usernameDelay = 20ms, .discordPoll = 20ms});
    click("Sign in with Discord");
    ASSERT_TRUE(waitUntil([&] { return page->flow().isDiscordPending(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://discord.example/authorize?state=s1")});
    EXPECT_EQ(button("Sign in with Discord"), nullptr);
    EXPECT_NE(button("Open again"), nullptr);
    // Still pending, then the network fails once: polling goes on.
    ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Code; }));
    // Exactly three polls: the failed one did not end the wait, and none followed the result.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/auth/discord/s1").size(), 3);
    EXPECT_FALSE(page->flow().isDiscordPending());
    EXPECT_TRUE(showsText("An account with ann@example.com already exists. Enter the code from the "
                          "email to link Discord to it."));
    EXPECT_EQ(field("Code from the email")->text(), "");
    EXPECT_EQ(button("Send again")->text(), "Send again in 60 s");
    // The countdown runs although the page itself asked for no code on this path.
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/auth/code").isEmpty());

    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"));
    type("Code from the email", "654321");
    ASSERT_TRUE(waitUntil([&] { return session.me().has_value(); }));
    // The link_ticket from the poll goes back as discord_ticket, which ties the code to the
    // Discord account.
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/verify").first().body,
              R"({"email":"ann@example.com","code":"654321","device":"Windows","discord_ticket":"lt"})");
}

// A poll that brings a signup_token skips the code step, because the address is already confirmed,
// and fills in the names it came with.
TEST_F(SignInPageTest, DiscordForANewAccountPrefillsTheProfile)
{
    backend.on("POST", "/api/v1/auth/discord",
               FakeReply::json(200, R"({"state":"s2","url":"https://discord.example/a"})"));
    backend.on("GET", "/api/v1/auth/discord/s2",
               FakeReply::json(200, R"({"signup_token":"st","name":"Ann","username":"ann_d",)"
                                    R"("email":"ann@example.com"})"));
    // The suggested username is looked up although nobody typed it, so the page has to start the
    // check itself.
    backend.on("GET", "/api/v1/usernames/ann_d", FakeReply::json(200, R"({"available":true})"));
    open();
    click("Sign in with Discord");
    ASSERT_TRUE(waitUntil([&] { return page->flow().step() == SignInFlow::Step::Profile; }));
    EXPECT_TRUE(showsText("ann@example.com is confirmed by Discord."));
    EXPECT_EQ(field("Username")->text(), "ann_d");
    EXPECT_EQ(field("Display name")->text(), "Ann");
    EXPECT_TRUE(waitUntil([&] { return showsText("Username is free"); }));
}

// The state stays pending for good, so only Cancel can end the polling.
TEST_F(SignInPageTest, CancellingDiscordStopsThePolling)
{
    backend.on("POST", "/api/v1/auth/discord",
               FakeReply::json(200, R"({"state":"s3","url":"https://discord.example/a"})"));
    backend.on("GET", "/api/v1/auth/discord/s3", FakeReply::json(200, "{}"));
    open({.cooldownTick = 5ms, .usernameDelay = 20ms, .discordPoll = 50ms});
    click("Sign in with Discord");
    ASSERT_TRUE(waitUntil([&] { return button("Cancel") != nullptr; }));
    // At least one poll must have been made, or the test could pass without polling having
    // started.
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("GET", "/api/v1/auth/discord/s3").isEmpty(); }));
    click("Open again");
    // One address from starting the sign-in and one from "Open again".
    EXPECT_EQ(opened.size(), 2);
    click("Cancel");
    const qsizetype polls = backend.requestsTo("GET", "/api/v1/auth/discord/s3").size();
    EXPECT_NE(button("Sign in with Discord"), nullptr);
    EXPECT_FALSE(showsText("Continue in the browser: allow access in Discord and sign-in finishes here."));
    // One poll may already be on its way when Cancel is pressed, so one more is allowed. In 200 ms
    // a running 50 ms poll would exceed that.
    EXPECT_FALSE(waitUntil([&] { return backend.requestsTo("GET", "/api/v1/auth/discord/s3").size() > polls + 1; }, 200));
}

// Keyboard only through a Discord wait: the focus goes to "Open again" and, after Cancel, back
// to the Discord button.
TEST_F(SignInPageTest, TheKeysFollowTheDiscordWait)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    backend.on("POST", "/api/v1/auth/discord",
               FakeReply::json(200, R"({"state":"s4","url":"https://discord.example/a"})"));
    backend.on("GET", "/api/v1/auth/discord/s4", FakeReply::json(200, "{}"));
    open();
    QTest::keyClick(field("Email"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // This is the starting point of the round trip: the Discord button is the second stop after
    // the address field.
    ASSERT_EQ(QApplication::focusWidget(), button("Sign in with Discord"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return button("Cancel") != nullptr; }));
    // The pressed button has left the page, so the focus has to be handed to one that is visible.
    EXPECT_EQ(QApplication::focusWidget(), button("Open again"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button("Cancel"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // There is no wait here: Cancel must bring the button and the focus back before the key press
    // returns.
    ASSERT_NE(button("Sign in with Discord"), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), button("Sign in with Discord"));
}

// An error reply is final, unlike the dropped connection in DiscordFindsAnAccountToLink. The wait
// ends, and the button is ready for another try.
TEST_F(SignInPageTest, ARefusedDiscordPollEndsTheWait)
{
    backend.on("POST", "/api/v1/auth/discord",
               FakeReply::json(200, R"({"state":"s4","url":"https://discord.example/a"})"));
    backend.on("GET", "/api/v1/auth/discord/s4", FakeReply::json(400, R"({"error":"discord_denied"})"));
    open();
    click("Sign in with Discord");
    ASSERT_TRUE(waitUntil([&] { return showsText("Discord sign-in was cancelled. You can sign in with email."); }));
    EXPECT_FALSE(page->flow().isDiscordPending());
    EXPECT_NE(button("Sign in with Discord"), nullptr);
    EXPECT_TRUE(button("Sign in with Discord")->isEnabled());
}

// The session remembers the deletion date after the account is gone, and a page opened later over
// the same session shows it.
TEST_F(SignInPageTest, NamesTheDayADeletedAccountGoes)
{
    open();
    reachCodeStep();
    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"token":"tok"})"));
    type("Code from the email", "123456");
    ASSERT_TRUE(waitUntil([&] { return session.me().has_value(); }));
    backend.on("POST", "/api/v1/me/deletion", FakeReply::json(200, "{}"));
    // The deletion runs straight on the session, since the sign-in page has no part in it.
    runTask(session.deleteAccount("654321"));
    ASSERT_TRUE(session.deletesOn());

    open();
    // The day is worked out from the session's own value, in a form such as "March 5", so the test
    // does not depend on the date it runs on.
    const QString day = QLocale("en").toString(session.deletesOn()->date(), "MMMM d");
    // The sentence is looked for among the notes, and a hidden note with the same text would not
    // count.
    const auto notes = page->findChildren<SignInNote *>();
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const SignInNote *note) {
        return note->isVisible()
               && note->text() == "The account will be deleted on " + day
                                      + ". To keep it, just sign in before then.";
    }));
}

// The page is built in Russian and then switched while it is open.
TEST_F(SignInPageTest, SpeaksRussian)
{
    ActiveLanguage::instance().setStoredLocale("ru");
    open();
    EXPECT_EQ(title(), QStringLiteral(u"Вход в Tarvolin"));
    EXPECT_NE(button(QStringLiteral(u"Получить код")), nullptr);
    type(QStringLiteral(u"Почта"), "ann");
    click(QStringLiteral(u"Получить код"));
    EXPECT_TRUE(waitUntil([&] { return showsText(QStringLiteral(u"Проверьте адрес почты.")); }));
    // This checks that an open page changes its texts at once, and it also restores the language
    // for the tests that follow.
    ActiveLanguage::instance().setStoredLocale("en");
    EXPECT_NE(button("Get a code"), nullptr);
}

} // namespace

} // namespace tarvolin
