// The media module loaded as the app loads it: the room it makes reaches us with its signals,
// its MediaError is caught here, and a folder without the module fails plainly.
#include "voice/module_room_factory.h"

#include "support/async.h"

#include <QTcpServer>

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

TEST(ModuleRoomFactory, AFolderWithoutTheModuleFailsWithMediaError)
{
    ModuleRoomFactory factory(QStringLiteral("/nonexistent"));
    EXPECT_THROW(runTask(factory.makeRoom()), MediaError);
}

} // namespace

} // namespace tarvolin
