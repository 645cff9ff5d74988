// ChannelsPage: the server's channels grouped as in the channel sidebar, each opening its
// settings, under "Create channel". It rebuilds from the store on every change.
#pragma once

#include "api/models/channel.h"

#include <QString>
#include <QWidget>

namespace tarvolin {

class ChannelActions;
class ServerActions;
class SettingsBody;
class Workspace;

class ChannelsPage : public QWidget
{
    Q_OBJECT

public:
    ChannelsPage(Workspace &workspace, ServerActions &servers, ChannelActions &channels, QString guildId,
                 QWidget *parent = nullptr);

    // The icon of a channel's row by its kind and privacy.
    static QString iconOf(const Channel &channel);

private:
    void refresh();

    Workspace &m_ws;
    ServerActions &m_servers;
    ChannelActions &m_channels;
    const QString m_guildId;
    SettingsBody *m_body;
};

} // namespace tarvolin
