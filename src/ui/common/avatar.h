// Avatar: a person's or a place's picture as a circle or a rounded square, with the initials on a
// tint standing in while there is no picture, an optional ring and presence dot. Painted lists
// draw it with Avatar::paint; screens put the widget in their layouts.
#pragma once

#include "api/models/wire_enums.h"
#include "ui/common/fitted.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace tarvolin {

class PictureCache;
struct TarvolinPalette;

struct AvatarLook {
    QString name;                    // the source of the initials and the tint
    QString picture;                 // address; empty for none
    std::optional<Fitted> preview;   // a picture not yet uploaded; wins over the address
    qreal size = 40;
    std::optional<PresenceStatus> status;   // presence; none for no dot
    QColor ring;                     // invalid for none
    bool roundedSquare = false;
};

class Avatar : public QWidget
{
    Q_OBJECT

public:
    explicit Avatar(AvatarLook look, QWidget *parent = nullptr);

    // The first grapheme cluster of the name (count 1), or of its first two words (count 2; the
    // first two of a one-word name), upper-cased; "?" for a blank name.
    static QString initials(QStringView name, int count);
    // One of six palette tints, always the same for the same name.
    static QColor tintOf(const TarvolinPalette &palette, const QString &name);
    // The initials an avatar of `look` shows, and whether they take the smaller font.
    static QString initialsOf(const AvatarLook &look);
    static bool isSmallInitials(const QString &initials);

    // Paints the avatar with its top-left corner at `at`; the presence dot reaches 2 pixels
    // beyond the size to the right and below. A picture still loading shows the initials.
    static void paint(QPainter *painter, QPointF at, const AvatarLook &look,
                      const TarvolinPalette &palette, PictureCache &pictures);
    // Where the presence dot's backing goes for an avatar at `at`.
    static QRectF statusBackingOf(const AvatarLook &look, QPointF at);
    // The corner radius of the avatar's shape.
    static qreal radiusOf(const AvatarLook &look);

    const AvatarLook &look() const { return m_look; }
    void setLook(AvatarLook look);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AvatarLook m_look;
};

} // namespace tarvolin
