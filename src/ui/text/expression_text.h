// Two questions about a whole message text that decide how it is shown: whether it is a GIF
// address, and whether it is only server emoji.
#pragma once

#include "state/store/gifs.h"

#include <QString>

namespace tarvolin {
// 1 to 27 server-emoji tokens with nothing but white space around them.
bool onlyEmoji(const QString &text);

} // namespace tarvolin
