// The media module loaded as the app loads it: the room it makes reaches us with its signals,
// its MediaError is caught here, a folder without the module fails plainly, and the first load
// leaves the UI thread's loop turning.
#include "voice/module_room_factory.h"

#include "support/async.h"

#include <QTcpServer>
#include <QTimer>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

TEST(ModuleRoomFactory, MakesRoomsWhoseSignalsAndErrorsReachTheApp)
{
    ModuleRoomFactory factory(QStringLiteral(TARVOLIN_MEDIA_MODULE_FOLDER));
    std::unique_ptr<MediaRoom> room = runTask(factory.makeRoom(), 5000);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->state(), RoomState::Disconnected);
    QList<RoomState> states;
    QObject::connect(room.get(), &MediaRoom::changed, room.get(),
                     [&] { states.append(room->state()); });
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    EXPECT_THROW(
        runTask(room->connectTo(QStringLiteral("ws://127.0.0.1:%1").arg(port), QStringLiteral("x")),
                15000),
        MediaError);
    EXPECT_EQ(states, (QList<RoomState>{RoomState::Connecting, RoomState::Disconnected}));
    // A second room from the same module.
    EXPECT_TRUE(runTask(factory.makeRoom()));
}

TEST(ModuleRoomFactory, TheFirstLoadLeavesTheEventLoopTurning)
{
    const QString path = modulePath(QStringLiteral(TARVOLIN_MEDIA_MODULE_FOLDER), kMediaModule);
    if (void *loaded = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the module was loaded before, in this process";
    }
    ModuleRoomFactory factory(QStringLiteral(TARVOLIN_MEDIA_MODULE_FOLDER));
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
    tick.start(0);
    std::unique_ptr<MediaRoom> room = runTask(factory.makeRoom(), 10000);
    EXPECT_TRUE(room);
    EXPECT_GT(turns, 0) << "the load held the UI thread";
}

TEST(ModuleRoomFactory, AFolderWithoutTheModuleFailsWithMediaError)
{
    ModuleRoomFactory factory(QStringLiteral("/nonexistent"));
    EXPECT_THROW(runTask(factory.makeRoom()), MediaError);
}

} // namespace

} // namespace tarvolin
