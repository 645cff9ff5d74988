/*
 * Paints a server's cover as a fixed-height strip and lays the child widget over its upper part.
 * Each paint asks for the picture at the widget's size in device pixels, falls back to a plain
 * fill while there is none, then adds the shade and a border line at the bottom. When the cache
 * settles this picture later, the strip is painted again.
 */
#include "ui/sidebars/cover_header.h"

#include "design_system/palette.h"
#include "design_system/theme.h"
#include "ui/common/picture_cache.h"
#include "ui/common/views_metrics.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace tarvolin {

namespace {
constexpr int kHeight = 96;
constexpr int kInsetLeft = 16;
constexpr qreal kGradientEnd = 0.7;
constexpr int kShade = 0x8C;
}  // namespace

CoverHeader::CoverHeader(QString picture, QWidget *child, QWidget *parent)
    : QWidget(parent), m_picture(std::move(picture))
{
    setFixedHeight(kHeight);
    auto *strip = new QHBoxLayout(this);
    // The bottom margin takes all but panelHeaderHeight of the 96 pixels, which keeps the child in
    // a strip as high as a panel header.
    strip->setContentsMargins(kInsetLeft, 0, views_metrics::panelHeaderGap, kHeight - views_metrics::panelHeaderHeight);
    strip->addWidget(child);
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        if (address == m_picture)
            update();
    });
}

void CoverHeader::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize pixels = size() * devicePixelRatioF();
    QPixmap picture = m_picture.startsWith(u"http") ? PictureCache::of().picture(m_picture, pixels)
                                                    : QPixmap(m_picture).scaled(pixels, Qt::KeepAspectRatioByExpanding,
                                                                                Qt::SmoothTransformation);
    if (picture.isNull()) {
        p.fillRect(rect(), palette.frame);
    } else {
        picture.setDevicePixelRatio(devicePixelRatioF());
        // Back in logical units. An asset scaled by expanding may overflow one axis, and centring
        // cuts both sides alike: 300 wide in a 240 column starts at -30.
        const QSizeF shown = QSizeF(picture.size()) / devicePixelRatioF();
        p.drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), picture);
    }
    QLinearGradient shade(0, 0, 0, height() * kGradientEnd);
    shade.setColorAt(0, QColor(0, 0, 0, kShade));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(rect(), shade);
    p.fillRect(QRect(0, height() - 1, width(), 1), palette.border);
}

} // namespace tarvolin
