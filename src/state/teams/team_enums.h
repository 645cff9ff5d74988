// The closed sets of a team search, sent and read by the names of their members.
#pragma once

#include "state/named_enum.h"

#include <array>

namespace tarvolin {

// Who is offered the search: the room's server, or everyone looking for the game.
enum class SearchScope { Server, Everywhere };
// How a person gets into the team: at once, by asking the leader, or by invitation only.
enum class SearchEntry { Open, Request, Invite };
enum class TeamGoal { Any, Chill, Win };
// Why the team suits the user.
enum class TeamReason { PlayedTogether, FriendInside, SameGoal, SameHours, SizeFits,
                        SimilarExperience };
// How the user's store for the game fits the team's stores.
enum class StoreFit { Same, Cross, Unknown, None };
// Worked out on the device for the views; never sent.
enum class SearchState { Offered, Full, Searching, Paused, NoSeat };

template<>
struct EnumNames<SearchScope>
{
    static constexpr std::array names{"server", "everywhere"};
};

template<>
struct EnumNames<SearchEntry>
{
    static constexpr std::array names{"open", "request", "invite"};
};

template<>
struct EnumNames<TeamGoal>
{
    static constexpr std::array names{"any", "chill", "win"};
};

template<>
struct EnumNames<TeamReason>
{
    static constexpr std::array names{
        "playedTogether", "friendInside", "sameGoal", "sameHours", "sizeFits", "similarExperience"};
};

template<>
struct EnumNames<StoreFit>
{
    static constexpr std::array names{"same", "cross", "unknown", "none"};
};

template<>
struct EnumNames<SearchState>
{
    static constexpr std::array names{"offered", "full", "searching",
                                                           "paused", "noSeat"};
};

} // namespace tarvolin
