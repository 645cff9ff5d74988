/*
 * Builds and paints the box for one upload. The constructor decides once, from the name's ending,
 * between a decoded picture and an icon, and lays out only the two labels and the button. The
 * preview square is not a widget: paintEvent draws it in the strip that the row's left margin
 * keeps free, so both places depend on chipPadding and chipPreview and have to change together.
 */
#include "ui/composer/file_chip.h"

#include "design_system/icon.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/elided_label.h"
#include "ui/common/formatters.h"
#include "ui/common/icon_action.h"
#include "ui/composer/attachments.h"
#include "ui/composer/composer_metrics.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolin {

using namespace composer_metrics;

// A name that looks like a picture but whose bytes don't decode leaves m_icon false and m_preview
// null; paintEvent then shows the bare square.
FileChip::FileChip(const Upload &upload, const QString &removeTooltip,
                   std::function<void()> onRemove, QWidget *parent)
    : QFrame(parent), m_icon(!looksLikePicture(upload.filename()))
{
    setObjectName(QStringLiteral("fileChip"));
    setFixedWidth(chipWidth);
    if (!m_icon) {
        if (const std::optional<DecodedPicture> picture = decodePicture(upload.bytes(), chipDecodeWidth))
            m_preview = picture->image;
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(chipPadding + chipPreview + chipPadding, chipPadding, chipPadding / 2, chipPadding);
    row->setSpacing(4);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(new ElidedLabel(upload.filename(), chipName, &TarvolinPalette::text, this));
    text->addWidget(new ElidedLabel(fileSize(upload.bytes().size()), chipSize, &TarvolinPalette::textMuted, this));
    row->addLayout(text, 1);
    row->addWidget(new IconAction(QStringLiteral("close"), removeTooltip, std::move(onRemove), {}, false, this));
    setMinimumHeight(chipPreview + 2 * chipPadding);
}

bool FileChip::looksLikePicture(const QString &name)
{
    // The dot belongs to each ending, so "Photo.PNG" matches, while "png" and "a.png.zip" don't.
    const QString lower = name.toLower();
    for (const char *ending : {".png", ".jpg", ".jpeg", ".gif", ".webp"})
        if (lower.endsWith(QLatin1String(ending)))
            return true;
    return false;
}

void FileChip::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(painter, rect(), chipRadius, QPen(palette.border, 1), palette.surfaceRaised);
    // Centred by the real height, as the layout may make the chip taller than its minimum.
    const QRect box(chipPadding, (height() - chipPreview) / 2, chipPreview, chipPreview);
    QPainterPath clip;
    clip.addRoundedRect(box, chipRadius, chipRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.control);
    painter.drawPath(clip);
    if (m_icon) {
        const QPixmap icon = TarvolinIcon::pixmap(QStringLiteral("attach"), chipIcon, palette.textMuted, devicePixelRatioF());
        painter.drawPixmap(box.center() - QPoint(chipIcon / 2, chipIcon / 2), icon);
    } else if (!m_preview.isNull()) {
        // Cropped to fill the square.
        const QSize size = m_preview.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // The scaled size covers the square on both axes. A 200 by 100 picture becomes twice as
        // wide as the square, so a quarter of its width hangs over on each side and the clip path
        // cuts it off.
        const QRect target(box.center() - QPoint(size.width() / 2, size.height() / 2), size);
        painter.setClipPath(clip);
        painter.drawImage(target, m_preview);
    }
}

} // namespace tarvolin
