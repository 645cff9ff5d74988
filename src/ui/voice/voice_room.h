// VoiceRoom: the page of one voice channel: the header, the dark room area with everyone on the
// stage (or the watched stream with the others in a strip under it), and the call bar or the
// button that joins. It follows the store and the engine, remaking only the part that changed,
// and follows speaking in place.
#pragma once

#include "ui/voice/room_header.h"

#include "api/models/channel.h"

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tarvolin {

class PersonActions;
class Voice;
class Workspace;

class VoiceRoom : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        RoomToggles toggles;
        std::function<void()> openSettings;   // the settings on the voice page
        PersonActions *people = nullptr;      // the profile card of a tile
        GamePickHooks games;                  // what the room's game panels open
    };

    VoiceRoom(Workspace &store, Voice &voice, QString channelId, Inputs inputs, QWidget *parent = nullptr);

    // The parts, for whoever looks at them.
    QWidget *header() const { return m_header; }
    QWidget *area() const { return m_area; }
    QWidget *bottom() const { return m_bottom; }

    bool inRoom() const;
    bool noSeats() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Shown;

    void refresh(bool force = false);
    RoomHeaderGames headerGames(const Channel &channel);
    QByteArray gamesKey(const Channel &channel, const RoomHeaderGames &games) const;
    Shown shown() const;
    QWidget *makeArea(const Shown &now);
    QWidget *makeBottom(const Shown &now);
    // Tells the tiles shown their people's states of now.
    void followStates(const Shown &now);
    void followSpeaking();
    bool narrow() const;

    Workspace &m_store;
    Voice &m_voice;
    QString m_channelId;
    Inputs m_inputs;
    QVBoxLayout *m_column;
    QVBoxLayout *m_areaColumn;
    QWidget *m_header = nullptr;
    QWidget *m_area = nullptr;
    QWidget *m_bottom = nullptr;
    QWidget *m_room;
    QByteArray m_headerShown;
    QByteArray m_areaShown;
    QByteArray m_bottomShown;
};

} // namespace tarvolin
