/*
 * Resolves a server's cover in two steps: serverCover() turns the optional address and scene into
 * one source string, and coverPicture() loads that string from the cache or from disk. An empty
 * string stands for no cover in both.
 */
#include "ui/common/server_cover.h"

#include "l10n/l10n.h"
#include "platform/assets.h"
#include "ui/common/picture_cache.h"

#include <QStringList>

namespace tarvolin {

QString serverCover(const std::optional<QString> &url, const std::optional<QString> &scene)
{
    // An empty address counts as none, so the scene still gets its turn.
    if (url && !url->isEmpty())
        return *url;
    static const QStringList scenes = {QStringLiteral("lounge"), QStringLiteral("observatory"),
                                       QStringLiteral("garden"), QStringLiteral("hq"),
                                       QStringLiteral("tea"),    QStringLiteral("arcade")};
    // Only a listed name becomes part of a path: "tea" gives "/covers/tea.webp" under the assets
    // folder, an unlisted name gives nothing.
    if (scene && scenes.contains(*scene))
        return assetsFolder() + QStringLiteral("/covers/") + *scene + QStringLiteral(".webp");
    return {};
}

QString coverSceneName(const QString &scene)
{
    const L10n &l10n = L10n::of();
    if (scene == u"lounge")
        return l10n.coverSceneLounge();
    if (scene == u"observatory")
        return l10n.coverSceneObservatory();
    if (scene == u"garden")
        return l10n.coverSceneGarden();
    if (scene == u"hq")
        return l10n.coverSceneHq();
    if (scene == u"tea")
        return l10n.coverSceneTea();
    if (scene == u"arcade")
        return l10n.coverSceneArcade();
    return {};
}

QPixmap coverPicture(const QString &source, QSize pixels)
{
    if (source.isEmpty())
        return {};
    // The prefix matches https addresses too.
    if (source.startsWith(u"http"))
        return PictureCache::of().picture(source, pixels);
    return QPixmap(source);
}

} // namespace tarvolin
