// ChannelSettings: edits one channel or category: name, topic, category, slow mode and seats on
// "Overview", who sees and who writes on "Permissions". Edits collect in a draft; "Save" sends
// the whole channel. It follows the store, and closes itself once the channel or the right to
// manage channels is gone.
#pragma once

#include "api/models/channel.h"
#include "api/task_scope.h"
#include "ui/servers/channel_draft.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class ChannelSaveBar;
class SettingsFrame;
class Workspace;

class ChannelSettings : public QDialog
{
    Q_OBJECT

public:
    ChannelSettings(Workspace &workspace, QString guildId, QString channelId, QWidget *parent = nullptr);

    Workspace &workspace() const { return m_ws; }
    const QString &guildId() const { return m_guildId; }
    // The channel as the store holds it now; null once it is gone or may not be managed.
    const Channel *channel() const;
    const ChannelDraft &draft() const { return m_draft; }
    // Changes the draft and shows what that changed.
    template<typename Edit>
    void edit(Edit change)
    {
        change(m_draft);
        Q_EMIT draftChanged();
        refreshBars();
    }
    bool barShown() const;
    QString errorText() const { return m_error; }
    SettingsFrame *frame() const { return m_frame; }
    // A page's bar, kept up to date while it lives.
    ChannelSaveBar *addBar(QWidget *parent);

    void reset();
    QCoro::Task<> save();
    QCoro::Task<> remove();

Q_SIGNALS:
    // The draft was replaced (reset) or changed: the pages show it again.
    void draftChanged();
    void draftReset();

private:
    void follow();
    void refreshBars();

    Workspace &m_ws;
    const QString m_guildId;
    const QString m_channelId;
    ChannelDraft m_draft;
    bool m_busy = false;
    bool m_closing = false;
    QString m_error;
    SettingsFrame *m_frame = nullptr;
    QList<QPointer<ChannelSaveBar>> m_bars;
    TaskScope m_tasks;
};

// Opens the settings of the channel and completes when they close.
QCoro::Task<> openChannelSettings(QWidget *context, Workspace &workspace, QString guildId, QString channelId);

} // namespace tarvolin
