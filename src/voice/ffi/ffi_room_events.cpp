// FfiRoom: the library's room events, applied to the snapshot first and then told.
#include "voice/ffi/ffi_room.h"

#include "voice/ffi/ffi_log.h"
#include "voice/ffi/ffi_values.h"

#include <algorithm>

namespace tarvolin {

void FfiRoom::onEvent(const proto::RoomEvent &event)
{
    using Event = proto::RoomEvent;
    switch (event.message_case()) {
    case Event::kParticipantConnected: {
        auto joined = std::make_unique<Participant>();
        joined->identity = text(event.participant_connected().info().info().identity());
        joined->handle = FfiHandle(event.participant_connected().info().handle().id());
        const QString identity = joined->identity;
        m_remotes.push_back(std::move(joined));
        Q_EMIT changed();
        Q_EMIT participantConnected(identity);
        return;
    }
    case Event::kParticipantDisconnected: {
        const QString identity = text(event.participant_disconnected().participant_identity());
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
        return;
    }
    case Event::kTrackPublished: {
        const auto &published = event.track_published();
        Participant *owner = participant(text(published.participant_identity()));
        if (!owner) {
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
        return;
    }
    case Event::kTrackUnpublished: {
        const auto &unpublished = event.track_unpublished();
        Participant *owner = participant(text(unpublished.participant_identity()));
        if (!owner)
            return;
        const QString sid = text(unpublished.publication_sid());
        auto &list = owner->publications;
        const auto gone = std::find_if(list.begin(), list.end(), [&](const auto &candidate) {
            return candidate->info.sid == sid;
        });
        if (gone == list.end())
            return;
        const TrackPublication info = (*gone)->info;
        stopStream(**gone);
        list.erase(gone);
        Q_EMIT changed();
        Q_EMIT trackUnpublished(owner->identity, info);
        return;
    }
    case Event::kTrackSubscribed: {
        Participant *owner = participant(text(event.track_subscribed().participant_identity()));
        if (owner)
            onSubscribed(*owner, event.track_subscribed().track());
        else
            FfiHandle(event.track_subscribed().track().handle().id());
        return;
    }
    case Event::kTrackUnsubscribed: {
        QString identity;
        Publication *found = publication(text(event.track_unsubscribed().track_sid()), &identity);
        if (!found)
            return;
        stopStream(*found);
        // The library drops a track's handle with its subscription.
        found->track.release();
        found->info.hasTrack = false;
        Q_EMIT changed();
        Q_EMIT trackUnsubscribed(identity, found->info);
        return;
    }
    case Event::kTrackMuted:
    case Event::kTrackUnmuted: {
        const bool muted = event.has_track_muted();
        const auto &sid =
            muted ? event.track_muted().track_sid() : event.track_unmuted().track_sid();
        QString identity;
        Publication *found = publication(text(sid), &identity);
        // Our own mutes are told when we make them.
        if (!found || found->info.muted == muted)
            return;
        found->info.muted = muted;
        Q_EMIT changed();
        if (muted)
            Q_EMIT trackMuted(identity, found->info);
        else
            Q_EMIT trackUnmuted(identity, found->info);
        return;
    }
    case Event::kActiveSpeakersChanged: {
        QStringList speakers;
        for (const std::string &identity : event.active_speakers_changed().participant_identities())
            speakers.append(text(identity));
        m_local.speaking = speakers.contains(m_local.identity);
        for (const auto &remote : m_remotes)
            remote->speaking = speakers.contains(remote->identity);
        Q_EMIT changed();
        Q_EMIT activeSpeakersChanged(speakers);
        return;
    }
    case Event::kConnectionStateChanged:
        if (event.connection_state_changed().state() == proto::CONN_RECONNECTING)
            setState(RoomState::Reconnecting);
        else if (event.connection_state_changed().state() == proto::CONN_CONNECTED)
            setState(RoomState::Connected);
        return;
    case Event::kReconnecting:
        setState(RoomState::Reconnecting);
        return;
    case Event::kReconnected:
        setState(RoomState::Connected);
        return;
    case Event::kDisconnected:
        tearDown();
        setState(RoomState::Disconnected);
        Q_EMIT disconnected();
        return;
    default:
        return;
    }
}

void FfiRoom::onSubscribed(Participant &owner, const proto::OwnedTrack &track)
{
    FfiHandle handle(track.handle().id());
    const QString sid = text(track.info().sid());
    Publication *found = nullptr;
    for (const auto &candidate : owner.publications) {
        if (candidate->info.sid == sid)
            found = candidate.get();
    }
    if (!found)
        return;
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
