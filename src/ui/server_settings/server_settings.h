// The settings dialog of one server: the pages the viewer's rights allow, in step with the store.
// The list changes as rights change, and the dialog closes itself once the server is gone or no
// page is left.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace tarvolin {

class ChannelActions;
class ClipPlayer;
class PersonActions;
class ServerActions;
class SettingsDialog;
class SettingsFrame;
class Workspace;

// What the pages open of other screens.
struct ServerSettingsActions
{
    ServerActions &servers;
    ChannelActions &channels;
    PersonActions &people;
    // What the sounds page plays through; none plays nothing.
    ClipPlayer *clips = nullptr;
};

class ServerSettings : public QObject
{
    Q_OBJECT

public:
    // Keeps `dialog`, which it sits in, filled for the server.
    ServerSettings(Workspace &workspace, ServerSettingsActions actions, QString guildId, SettingsDialog &dialog);

    // The frame for the server as the store has it now, on the page titled `openAt` if it is
    // there; none when no page is allowed.
    static SettingsFrame *makeFrame(Workspace &workspace, ServerSettingsActions actions, const QString &guildId,
                                    const QString &openAt = {});

private:
    void follow();
    // What the frame is made of: the name and the pages' titles.
    QStringList shape() const;

    Workspace &m_ws;
    ServerSettingsActions m_actions;
    const QString m_guildId;
    SettingsDialog &m_dialog;
    QStringList m_shape;
    bool m_closing = false;
};

// Shows the server's settings over `window` at the first page the viewer may see; none when the
// viewer may see none.
SettingsDialog *openServerSettings(QWidget *window, Workspace &workspace, ServerSettingsActions actions,
                                   const QString &guildId);

} // namespace tarvolin
