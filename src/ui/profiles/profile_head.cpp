/*
 * Places a cover band and a framed avatar once, in the constructor; a later resize only stretches
 * the cover to the new width.
 */
#include "ui/profiles/profile_head.h"

#include "ui/profiles/framed_avatar.h"
#include "ui/profiles/look_reading.h"
#include "ui/profiles/profile_cover.h"

#include <cmath>

namespace tarvolin {

ProfileHead::ProfileHead(HeadLook look, QWidget *parent) : QWidget(parent)
{
    const look_reading::HeadPlaces places = look_reading::headPlaces(look.avatarSize, look.coverHeight);
    // Rounded up so that a fractional height is not cut: 160.4 gives 161.
    setFixedHeight(int(std::ceil(places.height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_cover = new ProfileCover(look.look, look.name, look.coverHeight, this);
    AvatarLook avatar{.name = look.name, .picture = look.avatarUrl, .size = qreal(look.avatarSize),
                      .status = look.status};
    // Created after the cover, so it is stacked above it where they overlap.
    m_avatar = new FramedAvatar(std::move(avatar), look.look.frame, look.ringColour, this);
    m_avatar->move(int(std::round(places.square.x())), int(std::round(places.square.y())));
}

void ProfileHead::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_cover->setGeometry(0, 0, width(), m_cover->height());
}

} // namespace tarvolin
