/*
 * Paints one participant's tile and answers the pointer and the keyboard on it. The constructor
 * settles whether the tile shows a camera or an avatar by looking for a camera feed of that
 * account in the user's current call, and painting then branches on the track it found. Speaking,
 * mute and deafen arrive later through the setters, which share one refresh that derives the tag's
 * icon and the accessible name. Profile and volume menu hang on one test, asked again at each
 * event.
 */
#include "ui/voice/voice_tile.h"

#include "ui/voice/name_tag.h"
#include "ui/voice/paint_video.h"
#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"
#include "ui/voice/volume_slider.h"

#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/common/avatar.h"
#include "ui/common/picture_cache.h"
#include "ui/menus/show_actions.h"
#include "ui/sidebars/sidebar_menus.h"
#include "voice/voice.h"


#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace tarvolin {

namespace {

using namespace voice_metrics;

bool isMine(const Workspace &store, const VoiceState &state)
{
    return state.accountId == store.account().me().id;
}

// A state without a channel is in no call, so it never matches, whatever the engine reports.
bool inCallOf(const Voice &voice, const VoiceState &state)
{
    return state.channelId && voice.channelId() == state.channelId;
}

// The picture set for this server wins over the person's general one. A member found without a
// picture falls through to the second lookup, and an empty result means neither has one.
QString pictureOf(const Workspace &store, const VoiceState &state)
{
    if (const Member *member = store.servers().member(state.guildId, state.accountId); member && member->avatarUrl)
        return *member->avatarUrl;
    if (const std::optional<Member> person = store.people().person(state.accountId); person && person->avatarUrl)
        return *person->avatarUrl;
    return {};
}

} // namespace

VoiceTile::VoiceTile(Workspace &store, Voice &voice, const VoiceState &state, bool speaking, QSize size,
                     PersonActions *people, QWidget *parent)
    : QWidget(parent), m_store(store), m_voice(voice), m_state(state), m_speaking(speaking), m_people(people),
      m_name(store.people().nameOf(state.accountId)), m_tag(new NameTag(m_name, std::nullopt, this))
{
    // The size must be in place before placeTag() measures against it at the end.
    resize(size);
    // Focus and cursor are decided here from the first state; the event handlers ask reacts()
    // anew.
    setFocusPolicy(reacts() ? Qt::StrongFocus : Qt::NoFocus);
    if (reacts())
        setCursor(Qt::PointingHandCursor);
    refreshState();
    if (inCallOf(voice, state)) {
        for (const VideoFeed &feed : voice.feeds()) {
            // A shared screen can carry the same identity, so screens are passed over and the
            // first camera feed is taken.
            if (!feed.isScreen && feed.identity == state.accountId) {
                m_camera = feed.trackSid;
                m_cameraFrames = voice.video(feed);
                break;
            }
        }
    }
    // Only the user's own camera is mirrored. This reads m_camera, so it has to follow the search
    // above.
    m_mirrored = !m_camera.isEmpty() && mineHere();
    if (m_camera.isEmpty()) {
        m_picture = pictureOf(store, state);
        // The signal carries the address that settled, so tiles showing another picture skip the
        // repaint.
        connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
            if (address == m_picture)
                update();
        });
    } else if (m_cameraFrames) {
        // The frame already at hand is taken at once, so the tile need not wait for the next one
        // to arrive.
        m_cameraFrame = paintable(m_cameraFrames->frame());
        connect(m_cameraFrames.get(), &VideoFrames::frameArrived, this, [this] {
            m_cameraFrame = paintable(m_cameraFrames->frame());
            update();
        });
    }
    placeTag();
}

// For the user's own tile in the current call the live switches of the engine count, not the state
// passed in. Deafen is tested before the microphone: someone both deafened and muted gets the
// deafen icon. Speaking changes only the word, and only while the microphone is on.
TileState VoiceTile::stateOf(const Workspace &store, const Voice &voice, const VoiceState &state, bool speaking)
{
    const L10n &l10n = L10n::of();
    const bool mineHere = isMine(store, state) && inCallOf(voice, state);
    const bool deafened = mineHere ? voice.prefs().deafened() : state.selfDeaf;
    const bool microphoneOn = mineHere ? voice.microphoneOn() : !state.selfMute;
    if (deafened)
        return {QStringLiteral("deafen"), l10n.tileSoundOff()};
    if (microphoneOn)
        return {std::nullopt, speaking ? l10n.tileSpeaking() : l10n.tileListening()};
    return {QStringLiteral("mic-off"), l10n.tileMicOff()};
}

void VoiceTile::setSpeaking(bool speaking)
{
    if (speaking == m_speaking)
        return;
    m_speaking = speaking;
    refreshState();
    // The ring is painted by the tile itself, so it needs a repaint besides the new accessible
    // name.
    update();
}

// Expects a state of the same person: name, picture and camera stay as the constructor found them.
// No repaint of the tile is asked for, because paintEvent() reads neither mute nor deafen.
void VoiceTile::setState(const VoiceState &state)
{
    m_state = state;
    refreshState();
}

void VoiceTile::refreshState()
{
    const TileState shown = stateOf(m_store, m_voice, m_state, m_speaking);
    m_tag->setIcon(shown.icon);
    setAccessibleName(m_name + QStringLiteral(": ") + shown.word);
}

bool VoiceTile::mineHere() const
{
    return isMine(m_store, m_state) && inCallOf(m_voice, m_state);
}

// Not the opposite of mineHere(): for a person outside the user's current call both are false.
bool VoiceTile::reacts() const
{
    return !isMine(m_store, m_state) && inCallOf(m_voice, m_state);
}

// The smaller of the two shares decides, so a wide, low tile is limited by its height; the result
// is then held between the least and the most side.
int VoiceTile::avatarSide() const
{
    return std::clamp(int(std::min(tileAvatarShare * width(), tileAvatarHeightShare * height())), tileAvatarLeast,
                      tileAvatarMost);
}

void VoiceTile::placeTag()
{
    const QSize natural = m_tag->sizeHint();
    // A long name is cut to the room between the insets, and a tile narrower than two insets gives
    // 0 instead of a negative width.
    const int tagWidth = std::min(natural.width(), std::max(0, width() - 2 * tileInset));
    m_tag->setGeometry(tileInset, height() - tileInset - natural.height(), tagWidth, natural.height());
}

void VoiceTile::resizeEvent(QResizeEvent *)
{
    placeTag();
}

void VoiceTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TarvolinPalette &palette = voicePaletteOf(this);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), tileRadius, tileRadius);
    // The clip gives the camera picture the same rounded corners as the tint.
    painter.setClipPath(box);
    painter.fillRect(rect(), mix(palette.surfaceRaised, Avatar::tintOf(palette, m_name), tileTintBlend));
    if (!m_camera.isEmpty()) {
        paintVideo(painter, rect(), m_cameraFrame, VideoFit::Cover, m_mirrored);
    } else {
        const int side = avatarSide();
        const AvatarLook look{.name = m_name, .picture = m_picture, .size = qreal(side)};
        Avatar::paint(&painter, QPointF((width() - side) / 2.0, (height() - side) / 2.0), look, palette,
                      PictureCache::of());
    }
    if (m_speaking) {
        // The ring is drawn over the content, free of the clip that shaped it.
        painter.setClipping(false);
        QPen ring(palette.success, speakingRing);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half its width would fall outside the tile. With a pen
        // of 4 the path moves in by 2, and the radius shrinks by 2 as well to keep the outer curve
        // at tileRadius.
        const qreal inset = speakingRing / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), tileRadius - inset,
                                tileRadius - inset);
    }
}

void VoiceTile::openMenu(QPoint globalPosition)
{
    if (!reacts())
        return;
    const L10n &l10n = L10n::of();
    const QString accountId = m_state.accountId;
    Preferences &preferences = m_voice.prefs();
    // The entries run later, when the tile or the engine may be gone, so they hold guarded
    // pointers and their own copy of the account id.
    QPointer self(this);
    QPointer<Voice> voice(&m_voice);
    MessageAction volume{QStringLiteral("volume"), l10n.volume(), {}};
    volume.detail = QString::number(qRound(preferences.volumeOf(accountId) * 100)) + u'%';
    volume.action = [self, voice, accountId, globalPosition] {
        if (!self || !voice)
            return;
        // The volume is read again on the click, since it may have changed after the menu showed
        // its percentage.
        VolumePopup::open(self, globalPosition, voice->prefs().volumeOf(accountId), [voice, accountId](double value) {
            if (voice)
                voice->setVolume(accountId, value);
        });
    };
    const MessageAction sounds = soundsMutedItem(preferences, accountId, m_name, [voice, accountId] {
        if (!voice)
            return;
        Preferences &stored = voice->prefs();
        stored.setSoundsMuted(accountId, !stored.soundsMuted().contains(accountId));
    });
    m_tasks.start([&] { return showActionMenu(this, globalPosition, {{volume}, {sounds}}); },
                  QStringLiteral("voice: tile menu"));
}

void VoiceTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the tile before the release opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && reacts() && m_people
        && m_people->canOpenProfile()) {
        m_people->openProfile(this, QRect(mapToGlobal(QPoint()), size()), m_state.accountId);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void VoiceTile::contextMenuEvent(QContextMenuEvent *event)
{
    openMenu(event->globalPos());
}

void VoiceTile::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && reacts() && m_people
        && m_people->canOpenProfile()) {
        m_people->openProfile(this, QRect(mapToGlobal(QPoint()), size()), m_state.accountId);
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        // The key brings no pointer position, so the menu opens at the tile's centre; openMenu()
        // itself checks reacts().
        openMenu(mapToGlobal(rect().center()));
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvolin
