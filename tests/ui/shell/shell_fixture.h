// A signed-in session on the fake backend and a shell over it, with a voice engine and a push
// hook that write what is asked of them into one log.
#pragma once

#include "api/api.h"
#include "api/gateway.h"
#include "l10n/active_language.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/session/session.h"
#include "state/store/workspace.h"
#include "ui/shell/shell.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include <QCoroTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tarvolin {

using namespace std::chrono_literals;

// What the shell asked of the engine and the hooks, in order.
struct ShellLog
{
    QStringList calls;
    QHash<QString, QStringList> rooms;   // the engine's rooms by channel
    Push::Open push;                     // the push hook's open callback, once started
    std::chrono::milliseconds pushDelay{0};
    std::chrono::milliseconds checkDelay{0};   // of the release and notes checks
    // The shell's objects as the engine saw them when it was disposed.
    Workspace *store = nullptr;
};

// An engine that joins nothing real: its phase stays Idle, and channelId() reports the channel
// last passed to join(), also after leave().
class LoggedVoice : public VoiceEngine
{
public:
    explicit LoggedVoice(ShellLog &log) : m_log(log) {}

    // The coroutine has no suspension point, and a QCoro task starts running when called, so the
    // log entry exists as soon as the call returns. Tests count on that when they check the log
    // right after a click.
    QCoro::Task<> join(QString channelId) override
    {
        m_log.calls.append("voice.join " + channelId);
        m_channel = channelId;
        co_return;
    }
    void leave() override { m_log.calls.append("voice.leave"); }
    std::optional<QStringList> remoteAccountsIn(const QString &channelId) const override
    {
        // A channel missing from the log's rooms gives nullopt, which differs from a known room
        // with an empty list.
        const auto room = m_log.rooms.constFind(channelId);
        return room == m_log.rooms.cend() ? std::nullopt : std::optional(*room);
    }
    // Counted and not logged, so pointer moves and key presses do not fill the ordered call log.
    void active() override { ++activity; }
    VoicePhase phase() const override { return VoicePhase::Idle; }
    std::optional<QString> channelId() const override { return m_channel; }
    // Writes "live" when the store set by start() is not yet disposed and "gone" otherwise, so the
    // order of teardown can be read from the log.
    void dispose() override
    {
        // The engine goes first, while the store still listens.
        m_log.calls.append(QStringLiteral("voice.dispose store %1")
                               .arg(m_log.store && !m_log.store->isDisposed() ? "live" : "gone"));
    }

    int activity = 0;

private:
    // Held by reference, so the log must outlive the engine; the fixture declares it before the
    // shell for that.
    ShellLog &m_log;
    std::optional<QString> m_channel;
};

class LoggedVoiceMaker : public VoiceEngineMaker
{
public:
    explicit LoggedVoiceMaker(ShellLog &log) : m_log(log) {}
    // Ignores the services passed in; what the engine needs is the shared log.
    std::unique_ptr<VoiceEngine> make(Api &, Gateway &, Preferences &, Sounds &) override
    {
        m_log.calls.append("voice.make");
        return std::make_unique<LoggedVoice>(m_log);
    }

private:
    ShellLog &m_log;
};

class LoggedPush : public PushHook
{
public:
    explicit LoggedPush(ShellLog &log) : m_log(log) {}
    QCoro::Task<Push::Stop> start(Api *, Push::Open open) override
    {
        m_log.calls.append("push.start");
        // Kept before the delay, so a test can call the open callback while start() is still
        // waiting.
        m_log.push = std::move(open);
        // Taken before the wait, so that the code after co_await no longer reads the log through
        // this hook, which may be gone by then.
        ShellLog &log = m_log;
        // With a zero delay nothing is awaited and the task finishes within the call.
        if (log.pushDelay.count() > 0)
            co_await QCoro::sleepFor(log.pushDelay);
        co_return Push::Stop([&log] { log.calls.append("push.stop"); });
    }

private:
    ShellLog &m_log;
};

class LoggedRelease : public NewerReleaseCheck
{
public:
    explicit LoggedRelease(ShellLog &log) : m_log(log) {}
    // Logs "release" when asked and "release answered" after the delay, so a test can tell a
    // pending check from a finished one. The address comes by value because the coroutine uses it
    // after waiting.
    QCoro::Task<std::optional<Release>> newerRelease(QUrl base) override
    {
        m_log.calls.append("release");
        ShellLog &log = m_log;
        if (log.checkDelay.count() > 0)
            co_await QCoro::sleepFor(log.checkDelay);
        log.calls.append("release answered");
        // The path starts with a slash, so it replaces the whole path of the base address and
        // keeps its host.
        co_return Release{QStringLiteral("0.4.0"), base.resolved(QUrl("/download/Tarvolin-Setup-0.4.0.exe"))};
    }

private:
    ShellLog &m_log;
};

// Works like LoggedRelease and shares its checkDelay, so both checks are held back together.
class LoggedNotes : public NotesCheck
{
public:
    explicit LoggedNotes(ShellLog &log) : m_log(log) {}
    QCoro::Task<std::optional<VersionNotes>> notesToShow(QUrl, Preferences &) override
    {
        m_log.calls.append("notes");
        ShellLog &log = m_log;
        if (log.checkDelay.count() > 0)
            co_await QCoro::sleepFor(log.checkDelay);
        log.calls.append("notes answered");
        Notes english{.title = QStringLiteral("Clearer voice"),
                      .added = {Change{QStringLiteral("Noise gate. Turn it on in settings."), {}}}};
        // The layout tests expect this version both in the card's title and in the preferences
        // once the card was shown.
        co_return VersionNotes{QStringLiteral("0.3.3"), QDateTime(), {{QStringLiteral("en"), english}}};
    }

private:
    ShellLog &m_log;
};

// The text is joined unescaped, so arguments must already be valid inside a JSON string.
// last_read_id is "0": a lastMessage of "0" leaves nothing unread, while "60" makes the channel
// unread. Channel 101 is named "c101".
inline QByteArray shellChannel(const QByteArray &id, const QByteArray &kind, int position,
                               int mentions = 0, const QByteArray &lastMessage = "0")
{
    return R"({"id":")" + id + R"(","name":"c)" + id + R"(","kind":")" + kind
           + R"(","position":)" + QByteArray::number(position) + R"(,"last_message_id":")"
           + lastMessage + R"(","last_read_id":"0","mention_count":)" + QByteArray::number(mentions)
           + "}";
}

// outside_text_test.cpp depends on this shape: it replaces the first "name" it finds, which must
// be the server's own, and cuts the last brace to append a field.
inline QByteArray shellGuild(const QByteArray &id, const QByteArrayList &channels)
{
    return R"({"guild":{"id":")" + id + R"(","name":"Server )" + id
           + R"(","owner_id":"9"},"member_count":3,"permissions":[],"channels":[)"
           + channels.join(',') + "]}";
}

inline QByteArray shellMember(const QByteArray &id, const QByteArray &name)
{
    return R"({"account_id":")" + id + R"(","username":")" + name.toLower()
           + R"(","display_name":")" + name + R"(","role_ids":[]})";
}

// Server 10 (text 101, voice 103), server 20 (text 201, unread with 3 mentions); a direct
// conversation 300 with Two, a group 301 and an incoming friend request.
inline QByteArray shellReady()
{
    // Me is listed among the members of both conversations, as is everyone else in them; the
    // layout tests expect person 2 as the partner in 300.
    const QByteArray me = shellMember("1", "Me");
    return R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
           R"("guilds":[)"
           + shellGuild("10", {shellChannel("101", "text", 0), shellChannel("103", "voice", 1)})
           + "," + shellGuild("20", {shellChannel("201", "text", 0, 3, "60")})
           + R"(],"private_channels":[{"id":"300","kind":"direct","last_message_id":"900","mention_count":1,"members":[)"
           + me + "," + shellMember("2", "Two")
           + R"(]},{"id":"301","kind":"group","name":"Trio","last_message_id":"800","members":[)"
           + me + "," + shellMember("2", "Two") + "," + shellMember("3", "Three")
           + R"(]}],"relationships":[{"account_id":"4","username":"four","display_name":"Four","kind":"incoming"}]})";
}

// The constructor registers the replies and restores the session, but the shell is made in
// start(). A test can therefore add replies or set delays in the log first.
class ShellFixture : public testing::Test
{
protected:
    ShellFixture()
    {
        // The loop variable is a QByteArray on purpose: it turns each literal into an object, so
        // that + joins the path.
        for (const QByteArray channel : {"101", "103", "201", "300", "301"}) {
            backend.on("GET", "/api/v1/channels/" + channel + "/messages", FakeReply::json(200, "[]"));
            backend.on("POST", "/api/v1/channels/" + channel + "/read", FakeReply::raw(204));
        }
        for (const QByteArray guild : {"10", "20"}) {
            backend.on("GET", "/api/v1/guilds/" + guild + "/members",
                       FakeReply::json(200, "[" + shellMember("1", "Me") + "]"));
            backend.on("GET", "/api/v1/guilds/" + guild + "/expressions", FakeReply::json(200, "{}"));
        }
        backend.on("GET", "/api/v1/me",
                   FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me","status":"online"})"));
        runTask(preferences.load());
        // The tests compare English texts such as "Back to the room", so the language is fixed
        // before any shell exists.
        preferences.setLocale(QLocale(QLocale::English));
        runTask(session.restore());
    }

    ~ShellFixture() override
    {
        // The shell goes while the session, preferences and log it refers to are alive, and before
        // the language changes under it. The active language is shared by the whole process, so it
        // is put back for the next test.
        shell.reset();
        ActiveLanguage::instance().setStoredLocale({});
    }

    // All hooks share one log, which gives their calls a common order. Without voice the maker
    // stays null and the shell runs with no engine.
    ShellSeams loggedSeams(bool withVoice = true)
    {
        ShellSeams seams;
        if (withVoice)
            seams.voice = std::make_shared<LoggedVoiceMaker>(log);
        seams.push = std::make_shared<LoggedPush>(log);
        seams.release = std::make_shared<LoggedRelease>(log);
        seams.notes = std::make_shared<LoggedNotes>(log);
        return seams;
    }

    // Makes the shell at `width`, waits until its gateway identified and, when `ready`, until the
    // store has READY.
    void start(int width = 1200, bool ready = true, bool withVoice = true)
    {
        shell = std::make_unique<Shell>(session, preferences, loggedSeams(withVoice));
        log.store = &shell->workspace();
        shell->resize(width, 700);
        shell->show();
        // ASSERT_TRUE returns from start() alone; the calling test goes on after a failure here.
        ASSERT_TRUE(backend.gateway().waitForConnections(1));
        backend.gateway().hello(60000);
        identify = backend.gateway().nextFrame().text;
        if (ready)
            sendReady();
    }

    // The event reaches the store through the event loop, hence the wait. Tests that start without
    // READY call this themselves.
    void sendReady()
    {
        backend.gateway().dispatch("READY", shellReady());
        ASSERT_TRUE(waitUntil([&] { return shell->workspace().loaded(); }));
    }

    // The cast is unchecked and holds because loggedSeams() supplies the engine. A test started
    // without voice has none to use.
    LoggedVoice *voice() const { return static_cast<LoggedVoice *>(shell->voice()); }

    // Declaration order matters: the api needs the backend's address, the preferences need the
    // secrets and the folder, and the session needs the api and the secrets. Destruction runs in
    // reverse.
    FakeBackend backend;
    QTemporaryDir folder;
    // Holds a token from the start, so session.restore() finds a sign-in to restore.
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>(
        QHash<QString, QString>{{Session::kTokenKey, QStringLiteral("tok")}});
    Api api{backend.baseUrl(), std::nullopt};
    Preferences preferences{secrets, folder.path()};
    Session session{api, secrets};
    ShellLog log;
    QString identify;
    std::unique_ptr<Shell> shell;
};

} // namespace tarvolin
