// The sign-in page's timings and how it opens the browser; tests shorten the one and replace the
// other.
#pragma once

#include <QUrl>

#include <chrono>
#include <functional>

namespace tarvolin {

struct SignInSettings
{
    std::chrono::milliseconds cooldownTick{1000};   // one second of the resend countdown
    std::chrono::milliseconds usernameDelay{400};   // quiet time before a username is looked up
    std::chrono::milliseconds discordPoll{2000};    // between two questions about a Discord sign-in
    // Opens the Discord address; its result is not looked at. None: the external browser.
    std::function<void(const QUrl &)> openUrl;
};

} // namespace tarvolin
