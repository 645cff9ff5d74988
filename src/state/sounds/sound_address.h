// Where a sound from the server may be fetched from.
#pragma once

#include <QUrl>

namespace tarvolin {

// https, or http to this machine (the dev server and tests); never a file, a network share or any
// other scheme. Every sound address from the server goes through this before it is loaded.
bool isPlayableSoundAddress(const QUrl &address);

} // namespace tarvolin
