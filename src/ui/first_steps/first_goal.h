// What a newcomer may choose to do first, in the order first steps offers it.
#pragma once

namespace tarvolin {

enum class FirstGoal { Team, Friends, Server, Invite };

} // namespace tarvolin
