// The root view over a real session on the fake backend: which page each session state shows,
// the shell kept per account, and the app restyled from the settings and the desktop.
#include "app/tarvolin_app.h"

#include "api/api.h"
#include "app/desktop_settings.h"
#include "design_system/motion.h"
#include "design_system/theme.h"
#include "design_system/theme_fade.h"
#include "l10n/active_language.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/session/session.h"
#include "ui/common/snack_bars.h"
#include "ui/shell/shell.h"
#include "ui/sign_in/sign_in_page.h"
#include "ui/skeletons/app_skeleton.h"
#include "ui/title_bar/window_frame.h"

#include "support/async.h"
#include "support/failable_store.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

const QByteArray kMePath = "/api/v1/me";
const QByteArray kVerifyPath = "/api/v1/auth/verify";

QByteArray accountJson(const char *id)
{
    return QByteArray(R"({"id":")") + id + R"(","username":"ann","display_name":"Ann","status":"online"})";
}

// The settings, the session and the root view, made the way start-up makes them.
class RootView : public testing::Test
{
protected:
    // The language, the motion and the look (its text scale) are the whole app's; the next
    // tests get them as they were.
    void TearDown() override
    {
        view.reset();
        ActiveLanguage::instance().setStoredLocale({});
        motion::setReduced(false);
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    }

    // `reachable` false puts the server where nothing listens.
    void start(std::optional<QString> storedToken, bool reachable = true,
               DesktopSettings::Values system = {})
    {
        store = std::make_shared<FailableStore>(
            storedToken ? QHash<QString, QString>{{Session::kTokenKey, *storedToken}}
                        : QHash<QString, QString>{});
        api = std::make_unique<Api>(reachable ? backend.baseUrl() : FakeBackend::unreachableUrl(),
                                    std::nullopt);
        preferences = std::make_unique<Preferences>(store, folder.path());
        runTask(preferences->load());
        preferences->setLocale(QLocale(QLocale::English));
        session = std::make_unique<Session>(*api, store);
        desktop = std::make_unique<DesktopSettings>(system);
        view = std::make_unique<TarvolinApp>(*session, *preferences, *desktop);
        view->resize(940, 560);
        view->show();
    }

    void restore() { runTask(session->restore()); }

    // What the root view shows: "skeleton", "sign-in", "offline", "shell <id>" or "".
    QString shown() const
    {
        // The shell shows a skeleton of its own until its store is ready.
        if (const Shell *shell = shellPage())
            return QStringLiteral("shell ") + shell->accountId();
        for (const AppSkeleton *skeleton : view->findChildren<AppSkeleton *>()) {
            if (skeleton->isVisible())
                return QStringLiteral("skeleton");
        }
        for (const SignInPage *page : view->findChildren<SignInPage *>()) {
            if (page->isVisible())
                return QStringLiteral("sign-in");
        }
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            if (!label->isVisible())
                continue;
            const QString text = label->text();
            if (text == u"Cannot reach the server." || text == u"Нет связи с сервером.")
                return QStringLiteral("offline");
        }
        return {};
    }

    // The texts of the page inside the window frame, labels before buttons.
    QStringList pageTexts() const
    {
        const QWidget *page = view->findChild<WindowFrame *>()->child();
        QStringList texts;
        for (const QLabel *label : page->findChildren<QLabel *>())
            texts << label->text();
        for (const QPushButton *button : page->findChildren<QPushButton *>())
            texts << button->text();
        return texts;
    }

    QPushButton *tryAgain() const
    {
        for (QPushButton *button : view->findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text() == u"Try again")
                return button;
        }
        return nullptr;
    }

    Shell *shellPage() const
    {
        for (Shell *shell : view->findChildren<Shell *>()) {
            if (shell->isVisible())
                return shell;
        }
        return nullptr;
    }

    FakeBackend backend;
    QTemporaryDir folder;
    std::shared_ptr<FailableStore> store;
    std::unique_ptr<Api> api;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<Session> session;
    std::unique_ptr<DesktopSettings> desktop;
    std::unique_ptr<TarvolinApp> view;
};

struct RestoreCase
{
    const char *name;
    std::optional<QString> storedToken;
    bool reachable;
    std::optional<FakeReply> me;
    const char *page;
    bool tokenKept;
};

const RestoreCase kRestores[] = {
    {"first_start", std::nullopt, true, std::nullopt, "sign-in", false},
    {"no_network", "tok", false, std::nullopt, "offline", true},
    {"server_down", "tok", true, FakeReply::json(503, R"({"error":"unavailable"})"), "offline", true},
    {"token_refused", "tok", true, FakeReply::json(401, R"({"error":"unauthorized"})"), "sign-in",
     false},
    {"signed_in", "tok", true, FakeReply::json(200, accountJson("7")), "shell 7", true},
};

class RootViewRestore : public RootView, public testing::WithParamInterface<RestoreCase>
{
};

TEST_P(RootViewRestore, ShowsTheSkeletonThenThePageOfTheOutcome)
{
    const RestoreCase &c = GetParam();
    if (c.me)
        backend.on("GET", kMePath, *c.me);
    start(c.storedToken, c.reachable);
    EXPECT_EQ(shown(), u"skeleton");
    restore();
    EXPECT_EQ(shown(), QString::fromLatin1(c.page));
    EXPECT_EQ(store->values().contains(Session::kTokenKey), c.tokenKept);
}

INSTANTIATE_TEST_SUITE_P(App, RootViewRestore, testing::ValuesIn(kRestores), CaseName());

TEST_F(RootView, TryAgainShowsTheSkeletonUntilTheAttemptEnds)
{
    backend.on("GET", kMePath, FakeReply::json(503, R"({"error":"unavailable"})"));
    start("tok");
    restore();
    ASSERT_EQ(shown(), u"offline");

    backend.once("GET", kMePath, FakeReply::json(503, R"({"error":"unavailable"})").delayed(300ms));
    QTest::mouseClick(tryAgain(), Qt::LeftButton);
    EXPECT_EQ(shown(), u"skeleton");
    ASSERT_TRUE(backend.waitForRequests(backend.requests().size() + 1));
    EXPECT_EQ(shown(), u"skeleton");   // the answer is still on its way
    EXPECT_TRUE(waitUntil([&] { return shown() == u"offline"; }));
    EXPECT_EQ(backend.requestsTo("GET", kMePath).size(), 2);

    // The button has the keyboard focus, and Enter tries again as well.
    ASSERT_TRUE(tryAgain()->hasFocus());
    QTest::keyClick(tryAgain(), Qt::Key_Return);
    EXPECT_EQ(shown(), u"skeleton");
    EXPECT_TRUE(waitUntil([&] { return shown() == u"offline"; }));
}

TEST_F(RootView, KeepsOneShellPerAccount)
{
    backend.on("GET", kMePath, FakeReply::json(200, accountJson("7")));
    start("tok");
    restore();
    const QPointer<QWidget> first = shellPage();
    ASSERT_TRUE(first);

    // Signing in again as the same account changes the session but keeps its shell.
    backend.on("POST", kVerifyPath, FakeReply::json(200, R"({"token":"tok2"})"));
    runTask(session->verify("ann@example.com", "123456"));
    EXPECT_EQ(shellPage(), first.data());

    backend.on("GET", kMePath, FakeReply::json(200, accountJson("8")));
    runTask(session->verify("bob@example.com", "123456"));
    EXPECT_EQ(shown(), u"shell 8");
    EXPECT_NE(shellPage(), first.data());
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
}

// A keyring that refuses every write (its password prompt cancelled, say): the user stays signed
// in and is told once why the next start will not remember it, and once per run that settings
// are not kept, however many of them change.
TEST_F(RootView, AKeyringThatRefusesWritesUndoesNothingAndSaysSoOnce)
{
    start(std::nullopt);
    restore();
    ASSERT_EQ(shown(), u"sign-in");
    store->failWrite = true;
    backend.on("POST", kVerifyPath, FakeReply::json(200, R"({"token":"tok"})"));
    backend.on("GET", kMePath, FakeReply::json(200, accountJson("7")));

    runTask(session->verify("ann@example.com", "123456"));
    EXPECT_EQ(shown(), u"shell 7");
    EXPECT_EQ(api->token(), "tok");
    EXPECT_EQ(store->token(), std::nullopt);
    const SnackBars *bars = SnackBars::find(view.get());
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->shownText(),
              u"You are signed in, but this device will not remember it: the system keyring "
              u"refused to store the sign-in.");

    preferences->setTextScale(1.1);
    preferences->setTextScale(1.2);
    preferences->setReduceMotion(true);
    EXPECT_TRUE(waitUntil([&] { return bars->waiting() == 1; }));
    // The settings changed all the same.
    EXPECT_DOUBLE_EQ(preferences->textScale(), 1.2);
    EXPECT_TRUE(preferences->reduceMotion());
    EXPECT_FALSE(store->valueOf(QStringLiteral("tarvolin.reduceMotion")));
    // No second word, however many writes fail: the app has heard of this failure too.
    QSignalSpy failedAgain(preferences.get(), &Preferences::notKept);
    preferences->setTextScale(1.3);
    ASSERT_TRUE(waitUntil([&] { return failedAgain.count() == 1; }));
    EXPECT_EQ(bars->waiting(), 1);
}

TEST_F(RootView, TheKeyringWordsFollowTheLanguage)
{
    start(std::nullopt);
    restore();
    preferences->setLocale(QLocale(QLocale::Russian));
    store->failWrite = true;
    backend.on("POST", kVerifyPath, FakeReply::json(200, R"({"token":"tok"})"));
    backend.on("GET", kMePath, FakeReply::json(200, accountJson("7")));
    runTask(session->verify("ann@example.com", "123456"));
    const SnackBars *bars = SnackBars::find(view.get());
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->shownText(),
              QStringLiteral(u"Вход выполнен, но это устройство его не запомнит: системное "
                             u"хранилище ключей отказалось сохранить вход."));
}

TEST_F(RootView, ScalesTextByTheDesktopTimesTheSetting)
{
    start(std::nullopt, true, {.textScale = 1.25});
    EXPECT_EQ(QApplication::font().pixelSize(), 20);   // the default 16 at the desktop's 1.25
    preferences->setTextScale(1.3);
    EXPECT_EQ(QApplication::font().pixelSize(), 26);   // 16 × 1.625
}

struct MotionCase
{
    const char *name;
    bool desktopReduces;
    bool settingReduces;
    bool reduced;
};

const MotionCase kMotions[] = {
    {"both_allow", false, false, false},
    {"setting_reduces", false, true, true},
    {"desktop_reduces", true, false, true},
    {"both_reduce", true, true, true},
};

class RootViewMotion : public RootView, public testing::WithParamInterface<MotionCase>
{
};

TEST_P(RootViewMotion, ReducesWhenEitherAsks)
{
    start(std::nullopt, true, {.reducesMotion = GetParam().desktopReduces});
    preferences->setReduceMotion(GetParam().settingReduces);
    EXPECT_EQ(motion::isReduced(), GetParam().reduced);
}

INSTANTIATE_TEST_SUITE_P(App, RootViewMotion, testing::ValuesIn(kMotions), CaseName());

TEST_F(RootView, SettingsRestyleTheShownPage)
{
    backend.on("GET", kMePath, FakeReply::json(503, R"({"error":"unavailable"})"));
    start("tok");
    restore();
    EXPECT_EQ(pageTexts(),
              (QStringList{"Cannot reach the server.", "Cannot reach the server. Check your connection.",
                           "Try again"}));

    preferences->setLocale(QLocale(QLocale::Russian));
    EXPECT_EQ(pageTexts(), (QStringList{"Нет связи с сервером.",
                                           "Нет связи с сервером. Проверьте интернет.", "Повторить"}));
    EXPECT_EQ(view->windowTitle(), u"Tarvolin");   // the product's name in every language

    // A new theme fades in; a setting that leaves the look alone does not restyle.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), TarvolinPalette::light().background);
    preferences->setLook(QStringLiteral("indigo"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), TarvolinPalette::indigo().background);
    EXPECT_TRUE(view->findChild<ThemeFade *>());
    EXPECT_TRUE(waitUntil([&] { return !view->findChild<ThemeFade *>(); }));
    preferences->setAlerts(false);
    EXPECT_FALSE(view->findChild<ThemeFade *>());
}

TEST_F(RootView, FollowsTheDesktopsBrightnessInSystemMode)
{
    start(std::nullopt, true, {.brightness = Brightness::Dark});
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), TarvolinPalette::dark().background);
    preferences->setTheme(ThemeMode::Light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), TarvolinPalette::light().background);
}

} // namespace

TEST_F(RootView, AGatewayClosedWith4004BringsTheSignInPageBack)
{
    backend.on("GET", kMePath, FakeReply::json(200, accountJson("7")));
    start("tok");
    restore();
    const QPointer<Shell> shell = shellPage();
    ASSERT_TRUE(shell);
    ASSERT_TRUE(backend.gateway().waitForConnections(1));
    backend.gateway().hello(60000);
    backend.gateway().closeWith(4004);
    EXPECT_TRUE(waitUntil([&] { return shown() == u"sign-in"; }));
    EXPECT_FALSE(store->values().contains(Session::kTokenKey));
    // The shell goes, and its gateway with it, without trying again.
    EXPECT_TRUE(waitUntil([&] { return shell.isNull(); }));
    EXPECT_EQ(backend.gateway().connectionCount(), 1);
}

} // namespace tarvolin
