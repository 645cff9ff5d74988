// The dev server's stand-in for the outside GIF service: trending and search pages of believable
// GIFs, in the service's answer shape, whose pictures the server draws itself, and the report of
// a sent GIF. The client reaches it only through its loopback address override.
#pragma once

#include "support/fake_backend.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarvolin {

namespace dev_gifs {

// The service key the READY hands out; the stand-in refuses any other.
inline constexpr char kKey[] = "devserver-gifs";
// Below the server's address: the API the client is pointed at, and the pictures.
inline constexpr char kApiPath[] = "/dev/gifs/api/v1/";
inline constexpr char kMediaPath[] = "/dev/gifs/media/";

inline constexpr int kTrendingPages = 5;
inline constexpr int kSearchPages = 3;

// The stand-in's answer to a request below its paths, the pictures' addresses under `base`; none
// for any other path. `log` gets a line per reported GIF.
std::optional<FakeReply> answer(const FakeRequest &request, const QUrl &base,
                                const std::function<void(const QString &)> &log);

} // namespace dev_gifs

} // namespace tarvolin
