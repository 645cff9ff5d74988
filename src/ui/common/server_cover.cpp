#include "ui/common/server_cover.h"

#include "platform/assets.h"
#include "ui/common/picture_cache.h"

#include <QStringList>

namespace tarvolin {

QString serverCover(const std::optional<QString> &url, const std::optional<QString> &scene)
{
    if (url && !url->isEmpty())
        return *url;
    static const QStringList scenes = {QStringLiteral("lounge"), QStringLiteral("observatory"),
                                       QStringLiteral("garden"), QStringLiteral("hq"),
                                       QStringLiteral("tea"),    QStringLiteral("arcade")};
    if (scene && scenes.contains(*scene))
        return assetsFolder() + QStringLiteral("/covers/") + *scene + QStringLiteral(".webp");
    return {};
}

QPixmap coverPicture(const QString &source, QSize pixels)
{
    if (source.isEmpty())
        return {};
    if (source.startsWith(u"http"))
        return PictureCache::of().picture(source, pixels);
    return QPixmap(source);
}

} // namespace tarvolin
