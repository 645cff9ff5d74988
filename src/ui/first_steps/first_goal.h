// What a newcomer may choose to do first, in the order first steps offers it.
#pragma once

enum class FirstGoal { Team, Friends, Server, Invite };
