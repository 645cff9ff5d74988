// Chooses between the product site and the default server: the site decides while it can be
// reached; the default server is used on its own word only when the site cannot be reached.
#pragma once

#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace tarvolin {

// Never fails: anything unclear gives `site`. Each of its two requests is limited to `limit`.
QCoro::Task<QUrl> pickServer(QUrl site, std::optional<QUrl> direct, QNetworkAccessManager &client,
                             std::chrono::milliseconds limit = std::chrono::seconds(4));

} // namespace tarvolin
