// The library's values as the room interface names them.
#pragma once

#include "voice/ffi/ffi.pb.h"
#include "voice/media_room.h"

#include <QRegularExpression>

namespace tarvolin {

inline QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

inline TrackSource sourceOf(livekit::proto::TrackSource source)
{
    switch (source) {
    case livekit::proto::SOURCE_MICROPHONE:
        return TrackSource::Microphone;
    case livekit::proto::SOURCE_CAMERA:
        return TrackSource::Camera;
    case livekit::proto::SOURCE_SCREENSHARE:
        return TrackSource::ScreenShare;
    case livekit::proto::SOURCE_SCREENSHARE_AUDIO:
        return TrackSource::ScreenShareAudio;
    default:
        return TrackSource::Unknown;
    }
}

// A remote publication has no track until it is subscribed; a local one has it from the start.
inline TrackPublication publicationOf(const livekit::proto::TrackPublicationInfo &info)
{
    TrackPublication publication;
    publication.sid = text(info.sid());
    publication.kind =
        info.kind() == livekit::proto::KIND_VIDEO ? TrackKind::Video : TrackKind::Audio;
    publication.source = sourceOf(info.source());
    publication.muted = info.muted();
    publication.hasTrack = !info.remote();
    return publication;
}

// Whether the library's connect error is the server's refusal of the ticket: its HTTP 401 or 403
// on the signal connection, which the library passes on in its text and in no field of its own.
inline bool isRefusal(const std::string &connectError)
{
    static const QRegularExpression status(QStringLiteral("(^|[^\\w:.])40[13]([^\\w:.]|$)"));
    return status.match(text(connectError)).hasMatch();
}

} // namespace tarvolin
