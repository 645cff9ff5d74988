/*
 * Follows an update from comparing versions to starting the installer. Table tests cover version
 * order, the names accepted from the server, and checkRelease with its outcomes newer, current and
 * failed. The Download fixture then drives an Updater with a fake backend, a temporary folder, a
 * fake launcher and short time limits, and records phase and progress at each change. A run goes
 * from Downloading to Installing and on to the quit callback, or ends as Failed with no installer
 * started, after which start() may be called again.
 */
#include "state/updates/updater.h"

#include "platform/installer_launcher.h"
#include "support/async.h"
#include "support/fake_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

struct NewerCase
{
    const char *a;
    const char *b;
    bool newer;
};

void PrintTo(const NewerCase &row, std::ostream *out)
{
    *out << row.a << " vs " << row.b;
}

class VersionOrder : public testing::TestWithParam<NewerCase> {};

TEST_P(VersionOrder, ComparesNumberByNumber)
{
    EXPECT_EQ(isNewer(GetParam().a, GetParam().b), GetParam().newer);
}

const NewerCase kOrder[] = {
    {"0.10.0", "0.9.9", true}, {"0.9.9", "0.10.0", false}, {"0.3.3", "0.3.3", false},
    {"1.0", "1.0.0", false},   {"1.0.0", "1.0", false},    {"1.0.1", "1.0", true},
    {"1.0", "1.0.1", false},   {"3b", "0", false},         {"1.3b", "1.0", false},
    {"1.3b", "1.0.1", false},  {"2", "1.99.99", true},     {"", "0", false},
    {"0.4", "", true},         {"1.-1", "1.0", false},     {"99999999999999999999", "1", false},
};

INSTANTIATE_TEST_SUITE_P(Updater, VersionOrder, testing::ValuesIn(kOrder));

struct NameCase
{
    const char *text;
    bool version;     // accepted as a version
    bool installer;   // accepted as an installer name
};

void PrintTo(const NameCase &row, std::ostream *out)
{
    *out << '"' << row.text << '"';
}

class OutsideNames : public testing::TestWithParam<NameCase> {};

TEST_P(OutsideNames, OnlyPlainOnesPass)
{
    EXPECT_EQ(isPlainVersion(QString::fromUtf8(GetParam().text)), GetParam().version);
    EXPECT_EQ(isInstallerName(QString::fromUtf8(GetParam().text)), GetParam().installer);
}

// A version is one to four groups of ASCII digits joined by single dots. The row with a trailing
// newline matters because a regular expression that ends in $ would let it through. An installer
// name needs a stem and a lower-case .exe at the end, and may hold no slash, backslash, colon,
// percent sign, question mark or space, since it becomes part of the download address and the name
// of the local file.
const NameCase kNames[] = {
    {"0.4.0", true, false},
    {"1", true, false},
    {"1.2.3.4", true, false},
    {"1.2.3.4.5", false, false},
    {"1..2", false, false},
    {".1", false, false},
    {"1.2 ", false, false},
    {"0.4.0/../../x", false, false},
    {"0.4.0\\..\\x", false, false},
    {"0.4.0\n", false, false},
    {"١.٢", false, false},   // digits of another script
    {"", false, false},
    {"Tarvolin-Setup-0.4.0.exe", false, true},
    {"setup_1.EXE", false, false},
    {".exe", false, false},
    {"../evil.exe", false, false},
    {"..\\evil.exe", false, false},
    {"sub/setup.exe", false, false},
    {"/etc/setup.exe", false, false},
    {"C:setup.exe", false, false},
    {"%2e%2e%2fsetup.exe", false, false},
    {"setup.exe?x=1", false, false},
    {"setup.exe.msi", false, false},
    {"https://elsewhere.example/setup.exe", false, false},
    {"set up.exe", false, false},
};

INSTANTIATE_TEST_SUITE_P(Updater, OutsideNames, testing::ValuesIn(kNames));

struct CheckCase
{
    const char *name;
    std::optional<FakeReply> reply;   // none: the server cannot be reached
    ReleaseCheck check;
    const char *installer;   // the release's address path, when there is one
};

void PrintTo(const CheckCase &row, std::ostream *out)
{
    *out << row.name;
}

class ReleaseChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(ReleaseChecks, GiveOneOutcome)
{
    FakeBackend backend;
    QUrl base = backend.baseUrl();
    if (GetParam().reply)
        backend.on("GET", "/download/latest.json", *GetParam().reply);
    else
        base = FakeBackend::unreachableUrl();
    base.setPath("/api/v1");   // the answer sits on the host, whatever path the base has

    const ReleaseAnswer answer = runTask(checkRelease(base));
    EXPECT_EQ(answer.check, GetParam().check);
    if (GetParam().installer) {
        ASSERT_TRUE(answer.release);
        EXPECT_EQ(answer.release->version, "0.10.0");
        // Resolved from the root of the host, so the /api/v1 set above must not show up in the
        // address.
        EXPECT_EQ(answer.release->uri, backend.baseUrl().resolved(QUrl(GetParam().installer)));
    } else {
        EXPECT_FALSE(answer.release);
    }
    // newerRelease gives no reason: Current and Failed both come out as no release.
    EXPECT_EQ(runTask(newerRelease(base)), answer.release);
}

// The versions are measured against a running 0.3.3, so 0.10.0 also proves that the comparison is
// not by text. A newer version without a windows entry is Current and not Failed: there is nothing
// to offer, but the answer was well formed. A name starting with // would resolve to another host
// under the same scheme, so it has to be refused before it is resolved.
const CheckCase kChecks[] = {
    {"newer", FakeReply::json(200, R"({"version":"0.10.0","windows":"Tarvolin-Setup-0.10.0.exe","x":1})"),
     ReleaseCheck::Newer, "/download/Tarvolin-Setup-0.10.0.exe"},
    {"newer_without_installer", FakeReply::json(200, R"({"version":"0.10.0"})"), ReleaseCheck::Current, nullptr},
    {"current", FakeReply::json(200, R"({"version":"0.3.3","windows":"Tarvolin-Setup-0.3.3.exe"})"),
     ReleaseCheck::Current, nullptr},
    {"older", FakeReply::json(200, R"({"version":"0.3.2","windows":"Tarvolin-Setup-0.3.2.exe"})"),
     ReleaseCheck::Current, nullptr},
    {"malformed", FakeReply::raw(200, "{\"version\":", "application/json"), ReleaseCheck::Failed, nullptr},
    {"version_number", FakeReply::json(200, R"({"version":4,"windows":"a.exe"})"), ReleaseCheck::Failed, nullptr},
    {"no_version", FakeReply::json(200, R"({"windows":"a.exe"})"), ReleaseCheck::Failed, nullptr},
    {"version_with_path", FakeReply::json(200, R"({"version":"0.10.0/../x","windows":"a.exe"})"),
     ReleaseCheck::Failed, nullptr},
    {"installer_outside", FakeReply::json(200, R"({"version":"0.10.0","windows":"../../api/v1/x.exe"})"),
     ReleaseCheck::Failed, nullptr},
    {"installer_elsewhere", FakeReply::json(200, R"({"version":"0.10.0","windows":"//evil.example/x.exe"})"),
     ReleaseCheck::Failed, nullptr},
    {"server_error", FakeReply::json(500, R"({"error":"internal"})"), ReleaseCheck::Failed, nullptr},
    {"not_found", FakeReply::json(404, R"({"error":"not_found"})"), ReleaseCheck::Failed, nullptr},
    {"unreachable", std::nullopt, ReleaseCheck::Failed, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Updater, ReleaseChecks, testing::ValuesIn(kChecks),
                         [](const auto &row) { return std::string(row.param.name); });

// A redirect is followed only while it stays on the update host; another port is another host.
class CheckRedirects : public testing::TestWithParam<bool> {};   // true: it leaves the host

TEST_P(CheckRedirects, StayOnTheUpdateHost)
{
    const bool leaves = GetParam();
    FakeBackend backend;
    FakeBackend elsewhere;
    FakeBackend &target = leaves ? elsewhere : backend;
    // The moved answer is a valid newer release in both cases, so following the redirect off the
    // host would give Newer and fail the test.
    target.on("GET", "/download/moved.json",
              FakeReply::json(200, R"({"version":"0.10.0","windows":"Tarvolin-Setup-0.10.0.exe"})"));
    backend.on("GET", "/download/latest.json",
               FakeReply::redirect(302, target.baseUrl().toString().toLatin1() + "/download/moved.json"));

    const ReleaseAnswer answer = runTask(checkRelease(backend.baseUrl()));
    EXPECT_EQ(answer.check, leaves ? ReleaseCheck::Failed : ReleaseCheck::Newer);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Updater, CheckRedirects, testing::Bool(),
                         [](const auto &row) { return row.param ? "to_another_host" : "on_the_host"; });

// Starts only files that begin with the publisher's mark, as the system's check would.
class FakeLauncher : public InstallerLauncher
{
public:
    // An array, so sizeof counts the closing zero byte as well: 16 for 15 characters.
    static constexpr char kSigned[] = "MZ signed by us";

    // Reads the file as it is on disk at this moment, so the download must be written out before
    // the launcher is called. The throw comes before the append, so started lists only accepted
    // files.
    void start(const QString &path, const QStringList &arguments) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.readAll().startsWith(kSigned))
            throw InstallerError("not signed by the publisher");
        started.append({path, arguments});
    }

    QList<std::pair<QString, QStringList>> started;
};

// Keeps the debug lines, to see what a failure said.
class LogCapture
{
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tarvolin.update.debug=true"));
        // The handler is one for the whole process; the one found here is kept so that the
        // destructor can put it back.
        previous = qInstallMessageHandler(&LogCapture::keep);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // A message handler is a plain function without an object, so the lines live in a static list.
    // They outlast the capture, which is why the fixture clears them before each test.
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }

private:
    // Nothing is passed on to the previous handler: while a capture lives, messages of all
    // categories go into the list and are not printed.
    static void keep(QtMsgType, const QMessageLogContext &, const QString &line) { lines().append(line); }
    QtMessageHandler previous;
};

class Download : public testing::Test
{
protected:
    Download()
    {
        // The members are already built here, log first, so the backend's address and the launcher
        // can be used for the updater.
        LogCapture::lines().clear();
        // head limits the wait for an answer and idle the wait for more data; the failure rows
        // expect the 200 ms in the log line. The 1 ms of quitDelay keeps the wait for the quit
        // callback short.
        updater = std::make_unique<Updater>(
            Release{"0.10.0", backend.baseUrl().resolved(QUrl("/download/Tarvolin-Setup-0.10.0.exe"))},
            Updater::Setup{.launcher = launcher, .folder = temp.path(), .quit = [this] { ++quits; },
                           .head = 200ms, .idle = 200ms, .quitDelay = 1ms,
                           .open = [this](const QUrl &address) { opened.append(address); return true; }});
        // Both lists grow together, so the same index in phases and progress belongs to the same
        // change.
        QObject::connect(updater.get(), &Updater::changed, updater.get(), [this] {
            phases.append(updater->phase());
            progress.append(updater->progress());
        });
    }

    // The path has to match the release address built in the constructor, and so does the one that
    // downloads() counts.
    void serve(FakeReply reply) { backend.on("GET", "/download/Tarvolin-Setup-0.10.0.exe", std::move(reply)); }
    qsizetype downloads() const { return backend.requestsTo("GET", "/download/Tarvolin-Setup-0.10.0.exe").size(); }
    // The prefix picks out the updater's own lines, as the capture also holds messages from
    // elsewhere.
    bool said(const QString &part) const
    {
        return std::any_of(LogCapture::lines().begin(), LogCapture::lines().end(),
                           [&part](const QString &line) { return line.startsWith("update: ") && line.contains(part); });
    }

    LogCapture log;
    FakeBackend backend;
    QTemporaryDir temp;
    // Shared with the updater, so a test can read here what was started.
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::unique_ptr<Updater> updater;
    QList<UpdatePhase> phases;
    QList<std::optional<double>> progress;
    int quits = 0;
    QList<QUrl> opened;
};

TEST_F(Download, VerifiesStartsAndEndsTheClient)
{
    const QByteArray installer = QByteArray(FakeLauncher::kSigned) + QByteArray(5000, 'x');
    serve(FakeReply::raw(200, installer, "application/octet-stream"));
    runTask(updater->start());

    ASSERT_EQ(launcher->started.size(), 1);
    const QString path = launcher->started[0].first;
    EXPECT_EQ(launcher->started[0].second,
              (QStringList{"/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/CLOSEAPPLICATIONS"}));
    EXPECT_EQ(QFileInfo(path).fileName(), "Tarvolin-Setup-0.10.0.exe");
    // In a folder of its own inside the temporary one, that only we may enter.
    const QFileInfo folder(QFileInfo(path).path());
    EXPECT_EQ(folder.dir().path(), temp.path());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    // The file must still be there after start() has ended, because the installer runs from it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);

    // The quit callback comes after a delay and not within start(), so it has to be waited for.
    EXPECT_TRUE(waitUntil([this] { return quits == 1; }));
    EXPECT_EQ(phases.first(), UpdatePhase::Downloading);
    // No progress at first: until the answer is in, there is no total to measure against.
    EXPECT_EQ(progress.first(), std::nullopt);
    EXPECT_EQ(phases.last(), UpdatePhase::Installing);
    EXPECT_EQ(progress.last(), 1.0);
    EXPECT_EQ(updater->phase(), UpdatePhase::Installing);
}

struct FailureCase
{
    const char *name;
    FakeReply reply;
    const char *said;   // part of the "update: " line
};

void PrintTo(const FailureCase &row, std::ostream *out)
{
    *out << row.name;
}

// Takes only the parameter interface, because TestWithParam would bring in a second testing::Test
// beside the one in Download.
class DownloadFailures : public Download, public testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailures, StartNothingAndOfferARetry)
{
    serve(GetParam().reply);
    runTask(updater->start());

    // Also holds for the unsigned row, where the launcher is called but throws before it records
    // anything.
    EXPECT_TRUE(launcher->started.isEmpty());
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(updater->phase(), UpdatePhase::Failed);
    EXPECT_EQ(updater->progress(), std::nullopt);
    EXPECT_TRUE(said(GetParam().said)) << LogCapture::lines().join('\n').toStdString();
}

// Exactly 1000 bytes: sizeof is 16 with the closing zero, so 1000 - 16 + 1 = 985 fill bytes follow
// the 15 characters of the mark.
const QByteArray kSignedBody = QByteArray(FakeLauncher::kSigned) + QByteArray(1000 - sizeof(FakeLauncher::kSigned) + 1, 'x');

// Different stages fail here. short_body ends one byte before the announced 1000; unsigned arrives
// whole and is refused by the launcher; no_head runs into the limit for the answer; stalled_body
// gets its head in time, but the body would come after 900 ms, well past the idle limit of 200 ms.
const FailureCase kFailures[] = {
    {"short_body", FakeReply::raw(200, kSignedBody).cut(999), "got 999 of 1000 bytes"},
    {"unsigned", FakeReply::raw(200, "MZ someone else's"), "not signed"},
    {"not_found", FakeReply::json(404, R"({"error":"not_found"})"), "status 404"},
    {"no_head", FakeReply::silent(), "no answer within 200 ms"},
    {"stalled_body", FakeReply::raw(200, kSignedBody).bodyDelayed(900ms), "no data within 200 ms"},
    {"hung_up", FakeReply::hangUp(), "Error"},
};

INSTANTIATE_TEST_SUITE_P(Updater, DownloadFailures, testing::ValuesIn(kFailures),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Download, WithoutALengthAnySizeIsTakenAndNoProgressShown)
{
    // The fake backend always sends a length: this server ends the body by closing instead.
    const QByteArray installer = QByteArray(FakeLauncher::kSigned) + QByteArray(3000, 'y');
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, installer] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, installer] {
            socket->readAll();
            // Without a Content-Length the client cannot tell a full body from a short one, so
            // whatever came before the close is taken as the installer.
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + installer);
            // Closes only after the pending bytes are written, so the body is not cut off.
            socket->disconnectFromHost();
        });
    });
    Updater plain(Release{"0.10.0", QUrl(QString("http://127.0.0.1:%1/download/x.exe").arg(server.serverPort()))},
                  Updater::Setup{.launcher = launcher, .folder = temp.path(), .quit = [] {}});
    QList<std::optional<double>> shown;
    QObject::connect(&plain, &Updater::changed, &plain, [&] { shown.append(plain.progress()); });
    runTask(plain.start());
    ASSERT_EQ(launcher->started.size(), 1);
    QFile file(launcher->started[0].first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
    // Two changes in all: without a total there is no percentage to report while data comes in,
    // and 1.0 appears only with the Installing phase.
    EXPECT_EQ(shown, (QList<std::optional<double>>{std::nullopt, 1.0}));   // downloading, installing
}

TEST_F(Download, ReportsProgressOncePerWholePercent)
{
    serve(FakeReply::raw(200, kSignedBody));
    runTask(updater->start());
    ASSERT_EQ(launcher->started.size(), 1);
    QList<std::optional<double>> downloading;
    for (qsizetype i = 0; i < phases.size(); ++i) {
        // The Installing phase also reports 1.0; leaving it out makes sure that the download
        // itself reached the end.
        if (phases[i] == UpdatePhase::Downloading)
            downloading.append(progress[i]);
    }
    // Only the first and the last report are certain, as 1000 bytes may arrive in a single piece.
    ASSERT_GE(downloading.size(), 2);
    EXPECT_EQ(downloading.first(), std::nullopt);
    EXPECT_EQ(downloading.last(), 1.0);
    // At most the first report without a value and then 0 to 100 percent: 1 + 101 = 102.
    EXPECT_LE(downloading.size(), 102);
}

TEST_F(Download, StartingTwiceMakesOneDownload)
{
    // The 100 ms keep the download open while start() is called again, and stay below the idle
    // limit of 200 ms, so it does not fail.
    serve(FakeReply::raw(200, kSignedBody).bodyDelayed(100ms));
    auto first = updater->start();
    auto second = updater->start();   // ignored while downloading
    // The ignored call is awaited first, so it must come to an end by itself.
    runTask(std::move(second));
    runTask(std::move(first));
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(launcher->started.size(), 1);
}

TEST_F(Download, ARetryStartsOverInAFreshFolder)
{
    // The single reply is used first and breaks off after 10 of 1000 bytes; the standing one then
    // answers the retry.
    backend.once("GET", "/download/Tarvolin-Setup-0.10.0.exe", FakeReply::raw(200, kSignedBody).cut(10));
    serve(FakeReply::raw(200, kSignedBody));
    runTask(updater->start());
    ASSERT_EQ(updater->phase(), UpdatePhase::Failed);
    // Taken before the retry, which downloads to another path.
    const QString failedPath = updater->downloadedPath();

    runTask(updater->start());
    ASSERT_EQ(launcher->started.size(), 1);
    EXPECT_NE(launcher->started[0].first, failedPath);
    // The partial file must be gone by the end of the retry; whether it went at the failure or
    // later is left open here.
    EXPECT_FALSE(QFileInfo::exists(failedPath));
    EXPECT_EQ(downloads(), 2);
}

TEST_F(Download, NeverFollowsARedirectToAnotherHost)
{
    FakeBackend elsewhere;
    // This body carries the mark and would pass the launcher, so only the refused redirect keeps
    // started empty.
    elsewhere.on("GET", "/x.exe", FakeReply::raw(200, kSignedBody));
    serve(FakeReply::redirect(302, elsewhere.baseUrl().toString().toLatin1() + "/x.exe"));
    runTask(updater->start());
    EXPECT_EQ(updater->phase(), UpdatePhase::Failed);
    EXPECT_TRUE(launcher->started.isEmpty());
    // Gives a late request 200 ms to turn up before concluding that none was sent.
    EXPECT_FALSE(elsewhere.waitForRequests(1, 200));
}

TEST_F(Download, NothingStartsWhereTheSystemCannotVerify)
{
    // Only the launcher matters here: the body served below carries the mark that FakeLauncher
    // accepts, and the update must fail all the same, without ending the client.
    Updater plain(updater->release(), Updater::Setup{.launcher = std::make_shared<UnverifiableLauncher>(),
                                                     .folder = temp.path(), .quit = [this] { ++quits; }});
    serve(FakeReply::raw(200, kSignedBody));
    runTask(plain.start());
    EXPECT_EQ(plain.phase(), UpdatePhase::Failed);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(said("cannot verify"));
}

TEST_F(Download, OpensOnlyAnHttpsSite)
{
    runTask(updater->openSite());   // the fake backend speaks http
    EXPECT_TRUE(opened.isEmpty());

    // Has neither launcher nor folder, which is enough for openSite() but not for a download.
    Updater secure(Release{"0.10.0", QUrl("https://site.example/download/Tarvolin-Setup-0.10.0.exe")},
                   Updater::Setup{.open = [this](const QUrl &address) { opened.append(address); return true; }});
    runTask(secure.openSite());
    // The release's address is handed over unchanged.
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://site.example/download/Tarvolin-Setup-0.10.0.exe")});
}

TEST(UpdaterRegistry, KeepsOneUpdaterPerVersion)
{
    const Release first{"7.0.1", QUrl("https://a.example/download/a.exe")};
    Updater &updater = Updater::of(first);
    // The version alone is the key: 7.0.1 with another address gives the updater made before, and
    // that one keeps its first address, as the next check shows.
    EXPECT_EQ(&Updater::of(Release{"7.0.1", QUrl("https://b.example/download/b.exe")}), &updater);
    EXPECT_EQ(Updater::of(first).release(), first);
    EXPECT_NE(&Updater::of(Release{"7.0.2", QUrl("https://a.example/download/a.exe")}), &updater);
}

} // namespace

} // namespace tarvolin
