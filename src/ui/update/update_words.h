// The texts that the update card and the About page share.
#pragma once

#include <QString>

#include <optional>

namespace tarvolin {

namespace update_words {

// The progress as a whole percent, rounded down: 0.999 is 99.
int wholePercent(double progress);
// "Downloading…", with the whole percent once it is known.
QString downloading(std::optional<double> progress);
QString installing();
QString failed();
QString fromSite();
QString tryAgain();
QString update();
QString whatsNew();

}  // namespace update_words

} // namespace tarvolin
