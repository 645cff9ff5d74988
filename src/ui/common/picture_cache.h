// PictureCache: the network pictures that views show (avatars, icons), loaded once per address
// and kept while there is room, so that painted list rows can ask for them on every paint.
#pragma once

#include "ui/common/web_loads.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>

namespace tarvolin {

class PictureCache : public QObject
{
    Q_OBJECT

public:
    // The application's cache, made on first use as a child of the application.
    static PictureCache &of();

    explicit PictureCache(QObject *parent = nullptr);

    // The picture at `address` scaled to cover `pixels` (device pixels), cut to that box;
    // empty while it loads or when it cannot be loaded. The first ask starts the load; only http
    // and https addresses are loaded.
    QPixmap picture(const QString &address, QSize pixels);
    bool hasFailed(const QString &address) const { return m_loads.hasFailed(address); }

Q_SIGNALS:
    // The picture at `address` arrived or failed; views that show it repaint.
    void settled(const QString &address);

private:
    void load(const QString &address);

    WebLoads m_loads;
    QCache<QString, QImage> m_images;     // decoded, by address; cost in kilobytes
    QCache<QString, QPixmap> m_scaled;    // by address and size
};

} // namespace tarvolin
