// The sign-in page at each of its steps, brought there by typing into it over a scripted server.
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "api/api.h"
#include "platform/memory_secure_store.h"
#include "state/session/session.h"
#include "support/fake_backend.h"
#include "ui/sign_in/sign_in_field.h"
#include "ui/sign_in/sign_in_page.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// The page with the server and session it talks to, which outlive it.
class SignInScreen : public QWidget
{
public:
    explicit SignInScreen(SignInSettings settings = {})
    {
        m_api.setLimits({.head = 1s, .upload = 1s, .route = 1s});
        m_backend.on("POST", "/api/v1/auth/code", FakeReply::json(200, "{}"));
        // No browser is opened for a picture.
        settings.openUrl = [](const QUrl &) {};
        m_page = std::make_unique<SignInPage>(m_session, std::move(settings), this);
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_page.get());
        // Typing needs the fields on screen.
        show();
    }

    FakeBackend &backend() { return m_backend; }
    SignInFlow &flow() { return *m_page->findChild<SignInFlow *>(); }

    // Types into the `index`th field of the step shown.
    void type(int index, const QString &text)
    {
        QList<SignInField *> shown;
        for (SignInField *field : m_page->findChildren<SignInField *>()) {
            if (field->isVisible())
                shown.append(field);
        }
        if (index >= shown.size()) {
            qWarning("snapshot: the sign-in step shows no field %d", index);
            return;
        }
        QTest::keyClicks(shown[index]->input(), text);
    }

    void waitFor(const std::function<bool()> &done, const char *what)
    {
        if (!SnapshotScene::settle(done))
            qWarning("snapshot: the sign-in page never reached %s", what);
    }

    // Asks for a code for ann@example.com and waits for the code step.
    void reachCodeStep()
    {
        type(0, QStringLiteral("ann@example.com"));
        flow().sendCode();
        waitFor([this] { return flow().step() == SignInFlow::Step::Code && !flow().isBusy(); },
                "the code step");
    }

private:
    FakeBackend m_backend;
    Api m_api{m_backend.baseUrl(), FakeBackend::unreachableUrl()};
    Session m_session{m_api, std::make_shared<MemorySecureStore>()};
    // Goes before the session it holds on to.
    std::unique_ptr<SignInPage> m_page;
};

const SnapshotScreen email("sign-in-email", [](SnapshotScene &) {
    return std::make_unique<SignInScreen>();
});

// A mistyped address, refused before anything is sent.
const SnapshotScreen emailError("sign-in-email-error", [](SnapshotScene &) {
    auto screen = std::make_unique<SignInScreen>();
    screen->type(0, QStringLiteral("ann.example.com"));
    screen->flow().sendCode();
    screen->waitFor([&] { return screen->flow().error().has_value(); }, "the address's error");
    return screen;
});

// Just after the code was mailed: the resend button counts down.
const SnapshotScreen code("sign-in-code", [](SnapshotScene &) {
    auto screen = std::make_unique<SignInScreen>();
    screen->reachCodeStep();
    return screen;
});

// A new account whose first choice of username is taken.
const SnapshotScreen profile("sign-in-profile", [](SnapshotScene &) {
    auto screen = std::make_unique<SignInScreen>();
    FakeBackend &backend = screen->backend();
    backend.on("POST", "/api/v1/auth/verify", FakeReply::json(200, R"({"signup_token":"st"})"));
    backend.on("GET", "/api/v1/usernames/ann", FakeReply::json(200, R"({"available":false})"));
    screen->reachCodeStep();
    screen->type(0, QStringLiteral("123456"));
    screen->waitFor([&] { return screen->flow().step() == SignInFlow::Step::Profile; },
                    "the profile step");
    screen->type(0, QStringLiteral("ann"));
    screen->waitFor([&] { return screen->flow().usernameNote() == SignInFlow::UsernameNote::Taken; },
                    "the taken username");
    return screen;
});

// Discord came back with the address of an existing account, which its code links.
const SnapshotScreen discordLink("sign-in-discord-link", [](SnapshotScene &) {
    auto screen = std::make_unique<SignInScreen>(SignInSettings{.discordPoll = 10ms});
    FakeBackend &backend = screen->backend();
    backend.on("POST", "/api/v1/auth/discord",
               FakeReply::json(200, R"({"state":"s1","url":"https://discord.example/a"})"));
    backend.on("GET", "/api/v1/auth/discord/s1",
               FakeReply::json(200, R"({"email":"ann@example.com","link_ticket":"lt"})"));
    screen->flow().signInWithDiscord();
    screen->waitFor([&] { return screen->flow().step() == SignInFlow::Step::Code
                                 && screen->flow().hasLinkTicket(); },
                    "the Discord link");
    return screen;
});

} // namespace

} // namespace tarvolin
