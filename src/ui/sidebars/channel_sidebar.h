// ChannelSidebar: the column beside the server rail while a server is open: the header with the
// server menu (on the cover when the server has one), then the painted list of game sessions,
// categories with their channels and the people in voice, and the footer that reveals muted
// channels. It follows the store and the voice engine by itself.
#pragma once

#include "api/task_scope.h"
#include "ui/menus/message_action.h"
#include "ui/sidebars/server_menu.h"
#include "ui/sidebars/sidebar_list.h"
#include "ui/sidebars/sidebar_actions.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QVBoxLayout;

namespace tarvolin {

class VoiceEngine;
class Workspace;

class ChannelSidebar : public QWidget
{
    Q_OBJECT

public:
    // `opened` runs after a row navigated; `voice` may be null (no voice in this run).
    ChannelSidebar(Workspace &store, VoiceEngine *voice, std::function<void()> opened,
                   SidebarActions actions, QWidget *parent = nullptr);

    // The list of rows; null while the body shows no list.
    SidebarList *list() const { return m_list; }
    ServerMenu *serverMenu() const { return m_menu; }
    // The body's empty state; null while there is a list.
    QWidget *emptyState() const { return m_empty; }
    QString headerTitle() const { return m_headerTitle; }

    // What the menus of a row hold now.
    QList<ActionGroup> contextMenuOf(int row);
    QList<ActionGroup> voiceMenuOf(int row);

private:
    void refresh();
    void rebuildFrame();
    // Only the rings of the people whose speaking changed are drawn again.
    void onSpeaking(const QSet<QString> &accountIds);
    void onActivated(int row);
    void onAction(int row, RowAction action);
    void onMenu(int row, QPoint position);
    void onDropped(const SidebarRow &person, const QString &channelId);
    bool accepts(const SidebarRow &person, const QString &channelId) const;
    QCoro::Task<> deleteChannel(Channel channel);
    QCoro::Task<> moveVoice(QString accountId, std::optional<QString> channelId);
    void openVoice(const QString &channelId);

    Workspace &m_store;
    QPointer<VoiceEngine> m_voice;
    std::function<void()> m_opened;
    SidebarActions m_actions;
    QVBoxLayout *m_column;
    QString m_frameKey;   // what the header and body were made for
    QString m_headerTitle;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_empty;
    QPointer<SidebarList> m_list;
    QPointer<ServerMenu> m_menu;
    TaskScope m_tasks;
};

} // namespace tarvolin
