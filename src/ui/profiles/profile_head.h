// ProfileHead: the cover band with the framed avatar standing on its bottom edge, at the top of
// the profile card and the conversation's side panel.
#pragma once

#include "api/models/look.h"
#include "api/models/wire_enums.h"

#include <QWidget>

#include <optional>

namespace tarvolin {

class FramedAvatar;
class ProfileCover;

struct HeadLook
{
    Look look;
    QString name;
    QString avatarUrl;   // empty for none
    std::optional<PresenceStatus> status;
    int avatarSize = 88;
    int coverHeight = 88;
    QColor ringColour;   // the surface the head stands on
};

class ProfileHead : public QWidget
{
    Q_OBJECT

public:
    explicit ProfileHead(HeadLook look, QWidget *parent = nullptr);

    ProfileCover *cover() const { return m_cover; }
    FramedAvatar *avatar() const { return m_avatar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ProfileCover *m_cover;
    FramedAvatar *m_avatar;
};

} // namespace tarvolin
