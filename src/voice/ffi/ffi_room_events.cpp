// FfiRoom: the library's room events, one handler a kind, each applying its event to the
// snapshot first and then telling of it.
#include "voice/ffi/ffi_room.h"

#include "voice/ffi/ffi_log.h"
#include "voice/ffi/ffi_values.h"

#include <algorithm>

namespace tarvolin {

// Runs for the events that adoptConnection() listens to under the room's handle; kinds without a
// case are ignored.
void FfiRoom::onEvent(const proto::RoomEvent &event)
{
    using Event = proto::RoomEvent;
    switch (event.message_case()) {
    case Event::kParticipantConnected:
        return onParticipantConnected(event.participant_connected());
    case Event::kParticipantDisconnected:
        return onParticipantDisconnected(event.participant_disconnected());
    case Event::kTrackPublished:
        return onTrackPublished(event.track_published());
    case Event::kTrackUnpublished:
        return onTrackUnpublished(event.track_unpublished());
    case Event::kTrackSubscribed:
        return onTrackSubscribed(event.track_subscribed());
    case Event::kTrackUnsubscribed:
        return onTrackUnsubscribed(event.track_unsubscribed());
    case Event::kTrackMuted:
        return onTrackMuted(text(event.track_muted().track_sid()), true);
    case Event::kTrackUnmuted:
        return onTrackMuted(text(event.track_unmuted().track_sid()), false);
    case Event::kActiveSpeakersChanged:
        return onActiveSpeakers(event.active_speakers_changed());
    case Event::kConnectionStateChanged:
        return onConnectionState(event.connection_state_changed().state());
    // A reconnect may also be reported through kConnectionStateChanged; whichever comes second
    // finds the state already set, and setState() emits nothing.
    case Event::kReconnecting:
        return setState(RoomState::Reconnecting);
    case Event::kReconnected:
        return setState(RoomState::Connected);
    case Event::kDisconnected:
        return onDisconnected();
    default:
        return;
    }
}

void FfiRoom::onParticipantConnected(const proto::ParticipantConnected &connected)
{
    auto joined = std::make_unique<Participant>();
    joined->identity = text(connected.info().info().identity());
    joined->handle = FfiHandle(connected.info().handle().id());
    // Copied out because joined is empty after the move below.
    const QString identity = joined->identity;
    m_remotes.push_back(std::move(joined));
    Q_EMIT changed();
    Q_EMIT participantConnected(identity);
}

// The streams are stopped before the erase, which destroys the ids and rings that stopStream()
// needs. No trackUnpublished is emitted here for the publications that go along.
void FfiRoom::onParticipantDisconnected(const proto::ParticipantDisconnected &disconnected)
{
    const QString identity = text(disconnected.participant_identity());
    const auto gone = std::find_if(m_remotes.begin(), m_remotes.end(), [&](const auto &remote) {
        return remote->identity == identity;
    });
    if (gone == m_remotes.end())
        return;
    for (const auto &publication : (*gone)->publications)
        stopStream(*publication);
    m_remotes.erase(gone);
    Q_EMIT changed();
    Q_EMIT participantDisconnected(identity);
}

void FfiRoom::onTrackPublished(const proto::TrackPublished &published)
{
    Participant *owner = participant(text(published.participant_identity()));
    if (!owner) {
        // There is nobody to keep it for: the temporary takes the handle and drops it at once.
        FfiHandle(published.publication().handle().id());
        return;
    }
    auto added = std::make_unique<Publication>();
    added->info = publicationOf(published.publication().info());
    added->handle = FfiHandle(published.publication().handle().id());
    const TrackPublication info = added->info;
    owner->publications.push_back(std::move(added));
    Q_EMIT changed();
    Q_EMIT trackPublished(owner->identity, info);
}

void FfiRoom::onTrackUnpublished(const proto::TrackUnpublished &unpublished)
{
    Participant *owner = participant(text(unpublished.participant_identity()));
    if (!owner)
        return;
    const QString sid = text(unpublished.publication_sid());
    auto &list = owner->publications;
    const auto gone = std::find_if(list.begin(), list.end(), [&](const auto &candidate) {
        return candidate->info.sid == sid;
    });
    // Already removed, as when unpublish() got its answer first and erased one of ours.
    if (gone == list.end())
        return;
    // The copy has to outlive the erase, as the signal still carries it.
    const TrackPublication info = (*gone)->info;
    stopStream(**gone);
    list.erase(gone);
    Q_EMIT changed();
    Q_EMIT trackUnpublished(owner->identity, info);
}

void FfiRoom::onTrackSubscribed(const proto::TrackSubscribed &subscribed)
{
    if (Participant *owner = participant(text(subscribed.participant_identity())))
        onSubscribed(*owner, subscribed.track());
    else
        FfiHandle(subscribed.track().handle().id());
}

// The publication stays in the list with hasTrack false, and its volume with it, so a later
// subscription can play it again at the same level.
void FfiRoom::onTrackUnsubscribed(const proto::TrackUnsubscribed &unsubscribed)
{
    QString identity;
    Publication *found = publication(text(unsubscribed.track_sid()), &identity);
    if (!found)
        return;
    stopStream(*found);
    // The library drops a track's handle with its subscription.
    found->track.release();
    found->info.hasTrack = false;
    Q_EMIT changed();
    Q_EMIT trackUnsubscribed(identity, found->info);
}

// Compares before it sets: once muteMicrophone(true) has set the field, the library's own event
// for that mute changes and emits nothing.
void FfiRoom::onTrackMuted(const QString &trackSid, bool muted)
{
    QString identity;
    Publication *found = publication(trackSid, &identity);
    // Our own mutes are told when we make them.
    if (!found || found->info.muted == muted)
        return;
    found->info.muted = muted;
    Q_EMIT changed();
    if (muted)
        Q_EMIT trackMuted(identity, found->info);
    else
        Q_EMIT trackUnmuted(identity, found->info);
}

void FfiRoom::onActiveSpeakers(const proto::ActiveSpeakersChanged &changedSpeakers)
{
    QStringList speakers;
    for (const std::string &identity : changedSpeakers.participant_identities())
        speakers.append(text(identity));
    // The list replaces the earlier one, so whoever it leaves out stops speaking: after A and B, a
    // list with B alone sets A to false, and an empty list sets everyone to false.
    m_local.speaking = speakers.contains(m_local.identity);
    for (const auto &remote : m_remotes)
        remote->speaking = speakers.contains(remote->identity);
    Q_EMIT changed();
    Q_EMIT activeSpeakersChanged(speakers);
}

// Other states are passed over; the end of a connection is handled by onDisconnected(), which also
// tears down.
void FfiRoom::onConnectionState(proto::ConnectionState state)
{
    if (state == proto::CONN_RECONNECTING)
        setState(RoomState::Reconnecting);
    else if (state == proto::CONN_CONNECTED)
        setState(RoomState::Connected);
}

// Torn down before the state changes, so listeners of changed() and disconnected() find the
// participants already gone. No disconnect request is sent, unlike in leave().
void FfiRoom::onDisconnected()
{
    tearDown();
    setState(RoomState::Disconnected);
    Q_EMIT disconnected();
}

// Matches the track to a publication already in the list, and starts audio at once but video only
// where a view holds it.
void FfiRoom::onSubscribed(Participant &owner, const proto::OwnedTrack &track)
{
    // Owned from the first line, so that the return for an unknown sid drops it.
    FfiHandle handle(track.handle().id());
    const QString sid = text(track.info().sid());
    Publication *found = nullptr;
    for (const auto &candidate : owner.publications) {
        if (candidate->info.sid == sid)
            found = candidate.get();
    }
    if (!found)
        return;
    // The track has to be in place first, since playStream() makes its stream from
    // publication.track.
    found->track = std::move(handle);
    found->info.hasTrack = true;
    if (found->info.kind == TrackKind::Audio)
        playStream(*found);
    else if (m_views.held(sid))
        startVideo(*found);
    else
        enableRemote(*found, false);   // nobody shows it: the server need not send it
    Q_EMIT changed();
    Q_EMIT trackSubscribed(owner.identity, found->info);
}

} // namespace tarvolin
