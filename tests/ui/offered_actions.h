// The actions of the panes for tests: every entry offered while `offered` holds, none of those
// still to come otherwise (as the shell has it), and every call recorded as one line.
#pragma once

#include "ui/shell/pane_actions.h"
#include "ui/menus/message_action.h"

#include <QStringList>

namespace tarvolin {

// `offered` steers only the answers of the can… queries. The openers record their call whatever it
// says, so a test can still see an entry that was run while nothing was offered. Widgets,
// rectangles and points are left out of the lines, which keeps them independent of layout.
class OfferedActions : public PaneActions
{
public:
    // Read on every query, so a change in the middle of a test counts from the next query on.
    bool offered = true;
    // In the order of the calls, and never emptied here: a test that looks at a later step has to
    // clear it or compare the whole list.
    QStringList calls;

    bool canInvite() const override { return offered; }
    void openInvite(QWidget *, const QString &guildId) override { calls << "invite " + guildId; }
    bool canCreateChannel() const override { return offered; }
    void createChannel(QWidget *, const QString &guildId, std::optional<QString> parentId) override
    {
        // A dash marks a channel without a parent: guild "10" gives "create 10 -", and with parent
        // "7" it gives "create 10 7".
        calls << "create " + guildId + u' ' + parentId.value_or(QStringLiteral("-"));
    }
    bool canOpenServerSettings() const override { return offered; }
    void openServerSettings(QWidget *, const QString &guildId) override { calls << "server settings " + guildId; }

    void openNotify(QWidget *, const QString &name, const QString &targetId, bool inherits) override
    {
        // The last word appears only when `inherits` is true, so a plain line also proves that it
        // was false.
        calls << "notify " + name + u' ' + targetId + (inherits ? QStringLiteral(" inherits") : QString());
    }
    void openSwitcher(QWidget *) override { calls << "switcher"; }
    bool canInviteToVoice() const override { return offered; }
    void openVoiceInvite(QWidget *, const QString &guildId, const Channel &channel) override
    {
        calls << "voice invite " + guildId + u' ' + channel.id;
    }
    bool canCopyLink() const override { return offered; }
    void copyLink(QWidget *, const QString &guildId, const QString &channelId) override
    {
        calls << "link " + guildId + u' ' + channelId;
    }
    bool canOpenChannelSettings() const override { return offered; }
    void openChannelSettings(QWidget *, const QString &guildId, const Channel &channel) override
    {
        calls << "channel settings " + guildId + u' ' + channel.id;
    }
    bool canOpenRequests() const override { return offered; }
    bool canFollowInvite() const override { return offered; }
    void followInvite(QWidget *, const QString &code) override { calls << "follow " + code; }

    bool canOpenProfile() const override { return offered; }
    void openProfile(QWidget *, QRect, const QString &accountId) override { calls << "profile " + accountId; }
    bool canOpenMemberMenu() const override { return offered; }
    void openMemberMenu(QWidget *, QPoint, const QString &guildId, const Member &member) override
    {
        calls << "member menu " + guildId + u' ' + member.accountId.text();
    }
    bool canSetVolume() const override { return offered; }
    void openVolume(QWidget *, const QString &accountId) override { calls << "volume " + accountId; }
    bool canStartGroup() const override { return offered; }
    void openNewGroup(QWidget *) override { calls << "new group"; }
    bool canEditProfile() const override { return offered; }
    void openProfileEditor(QWidget *) override { calls << "profile editor"; }

    bool canReport() const override { return offered; }
    void openReport(QWidget *, ReportKind kind, Target target, QString title) override
    {
        // The kind comes first, then each key=value pair in the target's own order, then the
        // title, which may itself contain spaces.
        QString line = "report " + wireName(kind);
        for (const auto &[key, value] : target)
            line += u' ' + key + u'=' + value;
        calls << line + u' ' + title;
    }

    bool canOpenPicker() const override { return offered; }
    void openPicker(QWidget *) override { calls << "picker"; }
    bool canPickReaction() const override { return offered; }
    void pickReaction(const Message &message, QWidget *) override { calls << "pick reaction " + message.id.text(); }
    bool canPickGameTime() const override { return offered; }
    // Finishes without suspending and always holds a value, so callers take the path of a time
    // that was picked, not of a dismissed picker.
    QCoro::Task<std::optional<QString>> pickGameTime(QWidget *) override
    {
        calls << "game time";
        // Fixed text, so what a caller does with the result can be compared literally.
        co_return QStringLiteral("<t:1771000000:f>");
    }

    bool canOpenTeam() const override { return offered; }
    bool canFindTeams() const override { return offered; }
    bool canOpenSession() const override { return offered; }
    bool canOpenServerGames() const override { return offered; }
    void openTeam() override { calls << "team"; }
};

// Flattens the groups in menu order. Group borders, details and danger marks are lost, so this
// suits checks on which entries exist and in what order.
inline QStringList labelsOf(const QList<ActionGroup> &groups)
{
    QStringList labels;
    for (const ActionGroup &group : groups) {
        for (const MessageAction &entry : group)
            labels << entry.label;
    }
    return labels;
}

// Runs the entry of that label in the menu's groups; false when there is none.
inline bool choose(const QList<ActionGroup> &groups, const QString &label)
{
    for (const ActionGroup &group : groups) {
        for (const MessageAction &entry : group) {
            // An entry without an action is passed over like a wrong label, so it yields false
            // instead of calling an empty function.
            if (entry.label == label && entry.action) {
                // The action runs inside the loop, on an entry still held by `groups`, so the list
                // has to stay alive and unchanged until it returns.
                entry.action();
                // Stops at the first match: with two entries of the same label, only the earlier
                // one runs.
                return true;
            }
        }
    }
    return false;
}

} // namespace tarvolin
