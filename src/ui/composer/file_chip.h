// FileChip: one queued file above the composer's text field: a small preview (the picture, or
// the attach icon for other files), the name over its size, and a remove button.
#pragma once

#include "state/store/upload.h"

#include <QFrame>
#include <QImage>

#include <functional>

namespace tarvolin {

class FileChip : public QFrame
{
    Q_OBJECT

public:
    FileChip(const Upload &upload, const QString &removeTooltip, std::function<void()> onRemove,
             QWidget *parent = nullptr);

    // The name ends in a picture's extension, in any letter case.
    static bool looksLikePicture(const QString &name);
    // The preview: the picture decoded at twice the preview's width; null when it is none or
    // cannot be decoded.
    const QImage &preview() const { return m_preview; }
    bool showsIcon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_preview;
    bool m_icon;
};

} // namespace tarvolin
