// VoiceTile: one participant of a voice room or call: the camera or the avatar on a tint of the
// name, the speaking ring and the name tag with the state's icon. Another person's tile in the
// user's own call opens their profile on a tap and their volume menu on a secondary click.
#pragma once

#include "api/models/voice_state.h"
#include "api/task_scope.h"
#include "voice/video_frames.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace tarvolin {

class NameTag;
class PersonActions;
class Voice;
class Workspace;

// What a tile says of its person: the icon in the name tag and the word for screen readers.
struct TileState
{
    std::optional<QString> icon;
    QString word;

    friend bool operator==(const TileState &, const TileState &) = default;
};

class VoiceTile : public QWidget
{
    Q_OBJECT

public:
    // `people` opens the profile card; none opens nothing.
    VoiceTile(Workspace &store, Voice &voice, const VoiceState &state, bool speaking, QSize size,
              PersonActions *people, QWidget *parent = nullptr);

    static TileState stateOf(const Workspace &store, const Voice &voice, const VoiceState &state, bool speaking);

    const QString &accountId() const { return m_state.accountId; }
    bool isSpeaking() const { return m_speaking; }
    // Speaking changes many times a second: the tile follows it in place.
    void setSpeaking(bool speaking);
    // The person's mute and deafen, and the user's own switches, followed in place.
    void setState(const VoiceState &state);
    // Taps and the menu are offered: another person in the user's own call.
    bool reacts() const;
    // The camera shown in the tile; empty without one.
    const QString &cameraTrack() const { return m_camera; }
    bool isMirrored() const { return m_mirrored; }
    NameTag *nameTag() const { return m_tag; }

    // The entries of the person's menu: the volume, a divider, the soundboard mute.
    void openMenu(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool mineHere() const;
    void refreshState();
    void placeTag();
    int avatarSide() const;

    Workspace &m_store;
    Voice &m_voice;
    VoiceState m_state;
    bool m_speaking;
    PersonActions *m_people;
    QString m_name;
    QString m_camera;
    std::shared_ptr<VideoFrames> m_cameraFrames;   // held while the tile shows the camera
    QImage m_cameraFrame;
    bool m_mirrored = false;
    QString m_picture;   // the avatar's address; empty for the initials
    NameTag *m_tag;
    TaskScope m_tasks;
};

} // namespace tarvolin
