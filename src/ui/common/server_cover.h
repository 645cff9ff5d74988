// The picture of a server's cover: its uploaded picture, else one of the built-in scenes.
#pragma once

#include <QPixmap>
#include <QString>

#include <optional>

namespace tarvolin {

// Where the cover comes from: the address when given (whatever the scene), else the asset file of
// a known scene; empty for none.
QString serverCover(const std::optional<QString> &url, const std::optional<QString> &scene);

// What people call a built-in scene, for tiles that offer it; empty for an unknown name.
QString coverSceneName(const QString &scene);

// The picture at `source` (an address through the picture cache, or a file) for `pixels`; null
// while an address is still loading or when there is nothing to show.
QPixmap coverPicture(const QString &source, QSize pixels);

} // namespace tarvolin
