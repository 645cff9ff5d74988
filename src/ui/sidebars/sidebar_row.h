// One row of a painted sidebar as its builder reads it from the store: what it is, how it looks
// and which marks it may show. The marks that depend on the pointer (the hover actions) are
// chosen when the row is painted, by the rules below.
#pragma once

#include "ui/common/avatar.h"
#include "ui/common/nav_row.h"

#include <QList>
#include <QString>

namespace tarvolin {

struct SidebarRow
{
    enum class Kind {
        Gap,            // empty space
        Label,          // a group label, optionally with an icon action at its end
        Category,       // a foldable category header
        Text,           // a text channel
        Voice,          // a voice channel
        Person,         // someone in a voice channel
        GameHeader,     // a game with several team sessions
        Session,        // one team session
        Footer,         // the muted channels' reveal row
        Place,          // a fixed home place
        Conversation,   // a direct or group conversation
        Note,           // a muted line of text
    };

    Kind kind = Kind::Text;
    QString id;      // the channel, category, account, game or place
    QString block;   // the voice channel whose block the row belongs to
    NavRowLook look;
    int height = 0;
    int indent = 0;
    QString tooltip;

    // Trailing marks.
    int mentions = 0;
    QString mentionsLabel;   // for screen readers; empty: the number
    bool draft = false;
    QString count;           // "3 of 5", a number of rooms or saved messages
    bool countPositive = false;
    bool countSmall = false;   // 12 pixels rather than 13
    QString mark;            // an icon at the end: "volume", "phone"
    bool micOff = false;
    QString played;          // the soundboard sound being played
    bool live = false;
    bool beta = false;       // the beta tag after the label

    // A person's or conversation's picture.
    bool hasAvatar = false;
    AvatarLook avatar;
    bool speaking = false;   // the avatar's ring
    bool draggable = false;

    // What the row may offer.
    bool canManage = false;   // manageChannels: the settings
    bool canCreate = false;   // manageChannels, categories: a channel in it
    bool canInvite = false;   // invite, voice channels
    bool hasChat = false;     // voice channels open their chat
    bool folded = false;      // categories; game headers use it for collapsed
    // A label's icon action.
    QString labelAction;
    QString labelActionTip;
    bool labelActionSelected = false;

    bool isActionable() const
    {
        return kind != Kind::Gap && kind != Kind::Label && kind != Kind::Note;
    }
};

// The small icon actions a channel or category row shows at its end.
enum class RowAction { Chat, Invite, Settings, Create };

// The hover strip of the row wrapper in its order: chat while hovered, invite and settings while
// hovered or selected; a category may also end with its create action.
QList<RowAction> hoverActions(const SidebarRow &row, bool hovered);

// Which single mark ends a row: the first that applies of each kind's list.
enum class RowMark { None, Badge, Actions, Draft, Count, Phone };

// Text channels: mentions, the hover strip, the draft.
RowMark textMark(int mentions, bool actionsShown, bool draft);
// Voice channels: the hover strip, mentions, the people count of a limited channel.
RowMark voiceMark(bool actionsShown, int mentions, bool limited);
// Conversations: mentions (the level is not "nothing"), a call under way, a draft of a channel
// that is not open.
RowMark conversationMark(int mentionsShown, bool inCall, bool draft);

} // namespace tarvolin
