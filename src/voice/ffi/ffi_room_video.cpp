// FfiRoom: video. The camera and the screen share captured into the library's video sources,
// and remote video decoded into images only while a screen shows it.
#include "voice/ffi/ffi_room.h"

#include "voice/ffi/camera_capture.h"
#include "voice/ffi/ffi_log.h"
#include "voice/ffi/ffi_values.h"
#include "voice/ffi/screen_capture.h"
#include "voice/ffi/video_frame.h"
#include "voice/ffi/video_sender.h"

#include <QPointer>

namespace tarvolin {

namespace {

// The camera's frames are sent at most this large, as the media client's defaults have it.
constexpr QSize kCameraSize{1280, 720};

} // namespace

std::shared_ptr<VideoFrames> FfiRoom::video(QString trackSid)
{
    const Publication *found = m_disposed ? nullptr : publication(trackSid);
    if (!found || found->info.kind != TrackKind::Video)
        return nullptr;
    return m_views.hold(trackSid);
}

void FfiRoom::onShown(const QString &trackSid, bool shown)
{
    QString identity;
    Publication *found = m_disposed ? nullptr : publication(trackSid, &identity);
    // Local pictures are shown as they are captured.
    if (!found || identity == m_local.identity)
        return;
    // Called as a screen takes or lets go of the frames, also from its destructor: nothing
    // thrown may reach it.
    try {
        enableRemote(*found, shown);
        if (!shown)
            stopStream(*found);
        else if (found->track)
            startVideo(*found);
    } catch (const MediaError &error) {
        qCWarning(lcMedia) << "video: a track could not be" << (shown ? "shown:" : "hidden:")
                           << error.what();
    }
}

void FfiRoom::enableRemote(const Publication &publication, bool enabled)
{
    proto::FfiRequest request;
    auto *enable = request.mutable_enable_remote_track_publication();
    enable->set_track_publication_handle(publication.handle.id());
    enable->set_enabled(enabled);
    m_client->request(request);
}

void FfiRoom::startVideo(Publication &publication)
{
    if (publication.stream)
        return;
    proto::FfiRequest request;
    auto *stream = request.mutable_new_video_stream();
    stream->set_track_handle(publication.track.id());
    stream->set_type(proto::VIDEO_STREAM_NATIVE);
    stream->set_format(proto::RGBA);
    stream->set_normalize_stride(true);
    publication.stream =
        FfiHandle(m_client->request(request).new_video_stream().stream().handle().id());
    // The listener goes with the stream (stopStream, tearDown).
    m_client->listen(publication.stream.id(),
                     [this, sid = publication.info.sid](const proto::FfiEvent &event) {
                         const auto &video = event.video_stream_event();
                         VideoFrames *shown = m_views.held(sid);
                         if (shown && video.has_frame_received())
                             shown->deliver(imageOf(video.frame_received().buffer().info()));
                     });
}

void FfiRoom::SenderRelease::operator()(VideoSender *sender) const
{
    sender->dispose();
}

std::unique_ptr<FfiRoom::LocalVideo> FfiRoom::makeVideo(std::unique_ptr<VideoCapture> capture,
                                                        QSize size, bool isScreencast)
{
    auto video = std::make_unique<LocalVideo>();
    proto::FfiRequest source;
    auto *options = source.mutable_new_video_source();
    options->set_type(proto::VIDEO_SOURCE_NATIVE);
    options->mutable_resolution()->set_width(std::uint32_t(size.width()));
    options->mutable_resolution()->set_height(std::uint32_t(size.height()));
    options->set_is_screencast(isScreencast);
    FfiHandle sourceHandle(m_client->request(source).new_video_source().source().handle().id());
    proto::FfiRequest track;
    track.mutable_create_video_track()->set_name(isScreencast ? "screen" : "camera");
    track.mutable_create_video_track()->set_source_handle(sourceHandle.id());
    video->track = FfiHandle(m_client->request(track).create_video_track().track().handle().id());
    video->sender.reset(new VideoSender(m_client, std::move(sourceHandle), size));
    VideoSender *sender = video->sender.get();
    connect(capture.get(), &VideoCapture::frame, sender,
            [sender](const QImage &picture) { sender->send(picture); }, Qt::DirectConnection);
    // Queued from the media thread; a frame whose share went meanwhile finds no share of it.
    connect(sender, &VideoSender::sent, this,
            [this, sender](const QImage &frame) { showOwn(sender, frame); });
    video->capture = std::move(capture);
    return video;
}

void FfiRoom::showOwn(const VideoSender *sender, const QImage &frame)
{
    for (const auto *video : {m_screen.get(), m_camera.get()}) {
        if (!video || video->sender.get() != sender || video->sid.isEmpty())
            continue;
        if (VideoFrames *shown = m_views.held(video->sid))
            shown->deliver(frame);
    }
}

QCoro::Task<> FfiRoom::publishVideo(std::unique_ptr<LocalVideo> video,
                                    proto::TrackPublishOptions options,
                                    std::unique_ptr<LocalVideo> *slot)
{
    // Started first: a camera that cannot start leaves nothing published.
    video->capture->start();
    const proto::OwnedTrackPublication published =
        co_await publishTrack(video->track.id(), std::move(options));
    video->sid = text(published.info().sid());
    *slot = std::move(video);
    addLocal(published);
}

QCoro::Task<> FfiRoom::setCameraEnabled(bool on)
{
    checkUsable();
    if (!on) {
        if (m_camera)
            co_await unpublish(m_camera->sid);
        co_return;
    }
    // Made first, so that a machine without a camera hears so in the words the engine reads.
    auto capture = std::make_unique<CameraCapture>();
    if (!m_room)
        throw MediaError("the room is not connected");
    if (m_camera)
        co_return;
    proto::TrackPublishOptions options;
    options.set_source(proto::SOURCE_CAMERA);
    options.set_simulcast(true);
    co_await publishVideo(makeVideo(std::move(capture), kCameraSize, false), options, &m_camera);
}

QCoro::Task<> FfiRoom::publishScreen(ScreenShareOptions share)
{
    checkUsable();
    if (!m_room)
        throw MediaError("the room is not connected");
    if (m_screen)
        throw MediaError("a screen is shared already");
    auto capture = std::make_unique<ScreenCapture>(share.sourceId, share.maxFramerate);
    proto::TrackPublishOptions options;
    options.set_source(proto::SOURCE_SCREENSHARE);
    // The library has no backup codec: the one codec is the one that also serves as backup.
    options.set_video_codec(proto::VP8);
    options.set_simulcast(share.simulcast);
    if (share.maxBitrate > 0) {
        options.mutable_video_encoding()->set_max_bitrate(std::uint64_t(share.maxBitrate));
        options.mutable_video_encoding()->set_max_framerate(share.maxFramerate);
    }
    co_await publishVideo(makeVideo(std::move(capture), {share.width, share.height}, true), options,
                          &m_screen);
}

QCoro::Task<QList<ScreenSource>> FfiRoom::screenSources()
{
    checkUsable();
    co_return ScreenCapture::sources();
}

std::unique_ptr<SourceThumbnails> FfiRoom::thumbnails(QList<ScreenSource> sources)
{
    return std::make_unique<ScreenThumbnails>(std::move(sources));
}

} // namespace tarvolin
