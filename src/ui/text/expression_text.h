// Two questions about a whole message text that decide how it is shown: whether it is a GIF
// address, and whether it is only server emoji.
#pragma once

#include <QString>

namespace tarvolin {

// The GIF service's domain; its subdomains count as well.
inline constexpr char kGifDomain[] = "klipy.com";

// A trimmed https address without white space or user information on the GIF service's domain
// or one of its subdomains.
bool isGif(const QString &text);
// 1 to 27 server-emoji tokens with nothing but white space around them.
bool onlyEmoji(const QString &text);

} // namespace tarvolin
