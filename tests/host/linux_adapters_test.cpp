/*
 * Runs the Linux adapters against real files, processes and sockets. Temporary folders keep the
 * autostart entries, probe files and instance locks of each test apart from the machine's own.
 * Autostart is checked through LaunchAtSignIn and the text of the desktop entry, the process scan
 * through a child process started here, and the single instance through several objects in one
 * process that share a folder.
 */
#include "host/linux/local_single_instance.h"
#include "host/linux/proc_processes.h"
#include "host/linux/xdg_autostart.h"
#include "host/services/game_scan.h"

#include "support/wait_until.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvolin::host {
namespace {

class XdgAutostartTest : public testing::Test
{
protected:
    // A missing entry reads as empty text, so comparing with "" checks that no entry was left.
    std::string entryText() const
    {
        QFile file(QDir(folder.path()).filePath("tarvolin.desktop"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    QTemporaryDir folder;
    XdgAutostart autostart{folder.path().toStdString()};
    // The space in the path shows that the command is quoted in the entry and read back whole.
    LaunchAtSignIn launch{autostart, "/opt/Tarvolin Beta/tarvolin"};
};

TEST_F(XdgAutostartTest, RoundTripsThroughTheEntry)
{
    EXPECT_EQ(launch.state(), (LaunchState{.on = false, .minimized = true}));
    EXPECT_EQ(launch.set(true, true), (LaunchState{.on = true, .minimized = true}));
    EXPECT_EQ(entryText(), "[Desktop Entry]\nType=Application\nName=Tarvolin\n"
                           "Exec=\"/opt/Tarvolin Beta/tarvolin\" --minimized\nTerminal=false\n");
    EXPECT_EQ(launch.set(true, false), (LaunchState{.on = true, .minimized = false}));
    // Turning off deletes the entry, so minimized comes back as the default true and not as the
    // false passed in.
    EXPECT_EQ(launch.set(false, false), (LaunchState{.on = false, .minimized = true}));
    EXPECT_EQ(entryText(), "");
}

TEST_F(XdgAutostartTest, TheDesktopsSwitchDisablesAndTurningOnClearsIt)
{
    launch.set(true, true);
    for (const char *off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        // The line is appended under [Desktop Entry], the only group so far. The temporary stream
        // is destroyed at the end of the statement, which writes the line to disk before the state
        // is read.
        std::ofstream(QDir(folder.path()).filePath("tarvolin.desktop").toStdString(), std::ios::app) << off << "\n";
        EXPECT_EQ(launch.state(), (LaunchState{.on = false, .minimized = true})) << off;
        // Turning on writes the entry anew without the disabling line, so the next round starts
        // from an enabled entry.
        EXPECT_EQ(launch.set(true, true), (LaunchState{.on = true, .minimized = true})) << off;
    }
    // Keys of other groups are not the entry's.
    std::ofstream(QDir(folder.path()).filePath("tarvolin.desktop").toStdString(), std::ios::app)
        << "[Desktop Action New]\nHidden=true\nExec=other\n";
    EXPECT_EQ(launch.state(), (LaunchState{.on = true, .minimized = true}));
}

TEST_F(XdgAutostartTest, APathTheEntryWouldReadAsMoreIsNotRecorded)
{
    // Inside a quoted Exec value the dollar sign, backquote, quote and backslash have a meaning of
    // their own, and a percent sign starts a field code. The line break would turn
    // "Hidden=false/tarvolin" into a separate key line. Such a path is refused: no file is written
    // and the state stays off.
    for (const char *path : {"/opt/$HOME/tarvolin", "/opt/a\nHidden=false/tarvolin", "/opt/%u/tarvolin",
                             "/opt/a\"b/tarvolin", "/opt/a\\b/tarvolin", "/opt/`id`/tarvolin"}) {
        LaunchAtSignIn odd(autostart, path);
        EXPECT_EQ(odd.set(true, false), (LaunchState{.on = false, .minimized = true})) << path;
        EXPECT_EQ(entryText(), "");
    }
}

TEST(ProcScan, FindsAStartedProcessWithItsStartAndFocus)
{
    // A name of its own: other programs of the machine may sleep too.
    QTemporaryDir folder;
    // The name has 19 characters, more than the 15 the kernel keeps in a process's comm, so a scan
    // that compared only comm would miss it.
    const QString probe = QDir(folder.path()).filePath("tarvolin-scan-probe");
    // The copy keeps the permissions of the source, so it can be executed.
    ASSERT_TRUE(QFile::copy("/bin/sleep", probe));
    QProcess child;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    child.start(probe, {"30"});
    ASSERT_TRUE(child.waitForStarted(1000));
    const auto pid = std::uint32_t(child.processId());
    // The callback supplies the process id that counts as focused; returning the child's id is
    // what makes the entry's focused flag true.
    ProcProcesses processes([pid] { return pid; });
    PosixGameFiles files;
    GameScanner scanner(processes, files);
    // The name "absent" matches no process and must add no entry, hence the single result below.
    const std::vector<GameEntry> found = scanner.scan({"tarvolin-scan-probe", "absent"});
    child.kill();
    child.waitForFinished(1000);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].exe, "tarvolin-scan-probe");
    EXPECT_TRUE(found[0].focused);
    // Start times count in clock ticks of 10 ms.
    EXPECT_GE(found[0].started, before - 100);
    EXPECT_LE(found[0].started, QDateTime::currentMSecsSinceEpoch() + 100);
}

TEST(ProcScan, ReadsNoLinkAndTellsFolders)
{
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    std::ofstream(root + "/goggame-1.info") << "{\"gameId\": \"12\"}";
    std::filesystem::create_directory(root + "/goggame-2.info");
    std::filesystem::create_symlink(root + "/goggame-1.info", root + "/linked.info");
    PosixGameFiles files;
    // The limit cuts the content to its first four bytes instead of refusing the longer file.
    EXPECT_EQ(files.read(root + "/goggame-1.info", 4), "{\"ga");
    EXPECT_EQ(files.read(root + "/linked.info", 100), std::nullopt);
    std::vector<FoundFile> found = files.find(root + "/goggame-*.info");
    // A directory is listed in no fixed order, so the results are sorted by name before they are
    // checked by index.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_FALSE(found[0].isFolder);
    EXPECT_TRUE(found[1].isFolder);
    const std::vector<FoundFile> link = files.find(root + "/linked.info");
    ASSERT_EQ(link.size(), 1u);
    // The search reports the link itself, marked as a reparse point, although reading it gives
    // nothing.
    EXPECT_TRUE(link[0].isReparsePoint);
    EXPECT_TRUE(files.isLocalFixedDrive(root));
    EXPECT_FALSE(files.isLocalFixedDrive("relative/path"));
}

TEST(LocalSingleInstance, ASecondStartOfOnePathTellsTheFirst)
{
    QTemporaryDir folder;
    LocalSingleInstance first(folder.path(), "/opt/tarvolin/tarvolin");
    int asked = 0;
    QObject::connect(&first, &LocalSingleInstance::activationAsked, &first, [&asked] { ++asked; });
    // False means that no other copy answered and this object now holds the place; the later calls
    // depend on this one having been made first.
    ASSERT_FALSE(first.activateRunningInstance());
    LocalSingleInstance other(folder.path(), "/opt/tarvolin-beta/tarvolin");
    // Another program path in the same folder is a separate instance, so it neither finds the
    // first nor activates it.
    EXPECT_FALSE(other.activateRunningInstance());
    LocalSingleInstance second(folder.path(), "/opt/tarvolin/tarvolin");
    EXPECT_TRUE(second.activateRunningInstance());
    // The request reaches the first copy through its event loop, so the test has to wait for the
    // signal.
    EXPECT_TRUE(waitUntil([&asked] { return asked == 1; }));
}

// The socket file of a copy that died is left behind, still bound to nobody; the lock it held is
// let go by the system.
void leaveDeadSocket(const QString &path)
{
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    // The extra byte copies the terminator. The path and its terminator must fit sun_path, which
    // holds 108 bytes on Linux.
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
    // Binding creates the socket file, and closing the descriptor does not remove it, which leaves
    // the file without an owner.
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(socket);
}

TEST(LocalSingleInstance, ACopyThatEndedOrDiedLeavesItsPathToTheNext)
{
    QTemporaryDir folder;
    QString socketPath;
    {
        // The inner scope ends this instance in the orderly way: its destructor has to remove the
        // socket file.
        LocalSingleInstance ended(folder.path(), "/opt/tarvolin/tarvolin");
        ASSERT_FALSE(ended.activateRunningInstance());
        // Sockets are listed under the System filter; the plain file filter would leave them out.
        const QStringList sockets = QDir(folder.path()).entryList({"*.socket"}, QDir::System);
        ASSERT_EQ(sockets.size(), 1);
        socketPath = QDir(folder.path()).filePath(sockets.first());
    }
    EXPECT_FALSE(QFile::exists(socketPath));
    leaveDeadSocket(socketPath);
    LocalSingleInstance first(folder.path(), "/opt/tarvolin/tarvolin");
    int asked = 0;
    QObject::connect(&first, &LocalSingleInstance::activationAsked, &first, [&asked] { ++asked; });
    // The new copy has to take over the path despite the leftover file, and the second copy below
    // proves that it listens there.
    ASSERT_FALSE(first.activateRunningInstance());
    LocalSingleInstance second(folder.path(), "/opt/tarvolin/tarvolin");
    EXPECT_TRUE(second.activateRunningInstance());
    EXPECT_TRUE(waitUntil([&asked] { return asked == 1; }));
}

TEST(LocalSingleInstance, AFolderThatCannotHoldTheLockLeavesEveryCopyRunning)
{
    QTemporaryDir folder;
    const QString missing = QDir(folder.path()).filePath("missing");
    LocalSingleInstance first(missing, "/opt/tarvolin/tarvolin");
    // Without a folder there can be no lock, so both copies are told that none is running and
    // neither is kept from starting.
    EXPECT_FALSE(first.activateRunningInstance());
    LocalSingleInstance second(missing, "/opt/tarvolin/tarvolin");
    EXPECT_FALSE(second.activateRunningInstance());
}

} // namespace
} // namespace tarvolin::host
