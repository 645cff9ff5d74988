// A store whose running-game watch asks a scripted host, over any fixture of the store: the host
// answers every look with `running`, and the fake backend takes the game reports and serves no
// game rules.
#pragma once

#include "state/workspace_fixture.h"

#include "channels/messenger.h"
#include "channels/method_channel.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace tarvolin {

template<typename Fixture>
class GameHostFixture : public Fixture
{
    static_assert(std::is_base_of_v<WorkspaceFixture, Fixture>);

protected:
    GameHostFixture()
    {
        m_host.setHandler([this](QString, ChannelValue) -> QCoro::Task<MethodAnswer> {
            co_return MethodAnswer::success(running);
        });
        this->backend.on("PUT", "/api/v1/me/game", FakeReply::raw(204));
        this->backend.on("GET", "/api/v1/game-rules", FakeReply::json(200, R"({"revision":"r0","rules":[]})"));
        WorkspaceServices own = this->loggedServices();
        own.games.reset();   // the store's own watch
        own.host = &messenger;
        this->store = std::make_unique<Workspace>(this->api, this->gateway, Me{.id = "1", .displayName = "Me"},
                                                  this->preferences, this->timing, std::move(own));
        QObject::connect(this->store.get(), &Workspace::changed, this->store.get(), [this] { ++this->changes; });
    }

    Messenger messenger;
    ChannelValue::List running;

private:
    MethodChannel m_host{"tarvolin/games", messenger};
};

} // namespace tarvolin
