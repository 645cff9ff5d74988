// FramedAvatar: a person's avatar on a disc of the surface colour, so that it looks cut out of
// what it stands on, with one of the profile frames drawn over it.
#pragma once

#include "api/models/wire_enums.h"
#include "ui/common/avatar.h"

#include <QWidget>

#include <optional>

namespace tarvolin {

class FramedAvatar : public QWidget
{
    Q_OBJECT

public:
    // `avatar` carries the name, address or preview, size and status; its ring is not drawn.
    FramedAvatar(AvatarLook avatar, std::optional<QString> frame, QColor ringColour, QWidget *parent = nullptr);

    // The frame picture drawn over the avatar; empty for none.
    QString frameShown() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AvatarLook m_avatar;
    std::optional<QString> m_frame;
    QColor m_ringColour;
};

} // namespace tarvolin
