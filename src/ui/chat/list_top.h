// ListTop: what stands above the oldest message of the list. While older pages remain it is a
// two-row placeholder; once the whole history is loaded it is the start block (the avatar or
// icon, the title, the lines and, in a direct conversation, the friend button), followed by the
// conversation's play invite when that belongs before every message. Laid out and painted for
// a width, with no widget of its own; the list asks it where the pointer is.
#pragma once

#include "design_system/palette.h"
#include "ui/cards/invite_card.h"
#include "ui/common/friend_button.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPainter;

namespace tarvolin {

// What stands above the oldest message once no older page remains.
struct StartBlock {
    QString icon;              // in a 56-pixel circle; empty when `avatarName` is set
    QString avatarName;        // a person's 80-pixel avatar instead of the icon
    QString avatarUrl;
    QString title;
    QStringList lines;
    // The other person of a direct conversation, for the friend button.
    QString personId;
    QString personUsername;
    friend_button::State friendState = friend_button::State::Hidden;

    bool operator==(const StartBlock &) const = default;
};

class ListTop
{
public:
    struct Part {
        enum class Kind { FriendButton, Invite };
        Kind kind = Kind::FriendButton;
        InviteCard::Action action = InviteCard::Action::Profile;   // of the invite card
        bool operator==(const Part &) const = default;
    };

    // False when the block is the one already held.
    bool setBlock(StartBlock block);
    const StartBlock &block() const { return m_block; }
    // False when the card would show what it shows.
    bool setInvite(std::optional<InviteCard::Facts> invite);
    const InviteCard *invite() const { return m_invite.get(); }

    // `placeholder`: older pages remain.
    int height(int width, bool placeholder) const;
    void paint(QPainter &painter, int y, int width, bool placeholder, const TarvolinPalette &palette,
               std::optional<Part> hovered) const;
    // `point` relative to the top of the item.
    std::optional<Part> partAt(QPoint point, int width, bool placeholder) const;

private:
    // Where the friend button stands below the top of the item; empty when there is none.
    QRect friendButton(int width) const;
    int linesHeight(int width) const;
    int blockHeight(int width) const;

    StartBlock m_block;
    std::unique_ptr<InviteCard> m_invite;
};

} // namespace tarvolin
