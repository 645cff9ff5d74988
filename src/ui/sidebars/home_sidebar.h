// HomeSidebar: the column beside the server rail while home is shown: the quick-switch field,
// the fixed home places and the conversations with their marks. A conversation's menu puts it
// among the places at hand or takes it off. It follows the store and the voice engine by itself.
#pragma once

#include "api/task_scope.h"
#include "ui/menus/message_action.h"
#include "ui/sidebars/sidebar_actions.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tarvolin {

class SidebarList;
class SwitchField;
class VoiceEngine;
class Workspace;

class HomeSidebar : public QWidget
{
    Q_OBJECT

public:
    HomeSidebar(Workspace &store, VoiceEngine *voice, std::function<void()> opened, SidebarActions actions,
                QWidget *parent = nullptr);

    SidebarList *list() const { return m_list; }
    SwitchField *switchField() const { return m_field; }
    // The at-hand menu of a conversation row; empty for any other row.
    QList<ActionGroup> placeMenuOf(int row);

private:
    void refresh();
    // Reads the rows of these conversations again, where the list shows them.
    void refreshConversations(const QStringList &channelIds);
    void onPresences(const QList<QString> &accountIds);
    void onActivated(int row);
    void onMenu(int row, QPoint position);

    Workspace &m_store;
    QPointer<VoiceEngine> m_voice;
    std::function<void()> m_opened;
    SidebarActions m_actions;
    SwitchField *m_field;
    SidebarList *m_list;
    // The other person of each one-to-one conversation listed, to its channel: the only rows
    // a presence changes.
    QMultiHash<QString, QString> m_conversationOf;
    TaskScope m_tasks;
};

} // namespace tarvolin
