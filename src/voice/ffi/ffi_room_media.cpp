// FfiRoom: the local microphone, remote audio into the speaker with its volumes, subscriptions,
// and the audio devices.
#include "voice/ffi/ffi_room.h"

#include "voice/ffi/audio_ring.h"
#include "voice/ffi/call_audio.h"
#include "voice/ffi/capture_chain.h"
#include "voice/ffi/ffi_log.h"
#include "voice/ffi/ffi_values.h"
#include "voice/ffi/local_audio.h"
#include "voice/ffi/playback_mix.h"

#include <QAudioFormat>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPointer>

namespace tarvolin {

namespace {

// Gives a null device when the id is not in the list, which setAudioOutput() and setAudioInput()
// turn into an error. addDevices() hands ids out through fromUtf8(), so toUtf8() gives back the
// bytes to compare.
QAudioDevice deviceById(const QList<QAudioDevice> &devices, const QString &id)
{
    for (const QAudioDevice &device : devices) {
        if (device.id() == id.toUtf8())
            return device;
    }
    return {};
}

void addDevices(QList<MediaDevice> &out, const QList<QAudioDevice> &devices, const QString &kind)
{
    for (const QAudioDevice &device : devices)
        out.append({QString::fromUtf8(device.id()), device.description(), kind});
}

} // namespace

// An empty m_inputId means the system's default, asked for anew at each call. A chosen device that
// has been unplugged gives a null device here, not the default.
QAudioDevice FfiRoom::inputDevice() const
{
    return m_inputId.isEmpty() ? QMediaDevices::defaultAudioInput()
                               : deviceById(QMediaDevices::audioInputs(), m_inputId);
}

QAudioDevice FfiRoom::outputDevice() const
{
    return m_outputId.isEmpty() ? QMediaDevices::defaultAudioOutput()
                                : deviceById(QMediaDevices::audioOutputs(), m_outputId);
}

// Created on first use, and again after tearDown() has cleared the pointer. dropMicrophone(),
// stopStream() and setAudioOutput() test m_audio instead, so that they do not create the audio
// just to stop or adjust it.
CallAudio &FfiRoom::audio()
{
    if (!m_audio)
        m_audio = new CallAudio(m_client->mediaThread());
    return *m_audio;
}

// Needs m_microphone to be set. The device is chosen before the wait, and the caller must check
// afterwards that the microphone is still its own.
QCoro::Task<> FfiRoom::startCapture()
{
    // Copies: only the call's own frame is touched after the wait.
    std::shared_ptr<CaptureChain> chain = m_microphone->chain;
    const QAudioDevice input = inputDevice();
    co_await audio().startMicrophone(std::move(chain), input);
}

void FfiRoom::dropMicrophone()
{
    if (m_audio)
        m_audio->dropMicrophone();
    m_microphone.reset();
}

// Needs m_microphone to be set. Muting stops the capture too, so before unmuting the caller has to
// start it again, as setMicrophoneEnabled() does.
void FfiRoom::muteMicrophone(bool muted)
{
    proto::FfiRequest request;
    auto *mute = request.mutable_local_track_mute();
    mute->set_track_handle(m_microphone->track.id());
    mute->set_mute(muted);
    m_client->request(request);
    if (muted && m_microphone->capturing) {
        audio().stopMicrophone();
        m_microphone->capturing = false;
    }
    Publication *published = publication(m_microphone->sid);
    if (!published || published->info.muted == muted)
        return;
    published->info.muted = muted;
    Q_EMIT changed();
    if (muted)
        Q_EMIT trackMuted(m_local.identity, published->info);
    else
        Q_EMIT trackUnmuted(m_local.identity, published->info);
}

// The first call that turns it on builds the chain, makes a track on its source, starts capturing
// and publishes, in that order. Later calls keep the track and only start or stop the capture and
// set the mute; of their options, only the device id counts. Turning off what was never on does
// nothing.
QCoro::Task<> FfiRoom::setMicrophoneEnabled(bool on, CaptureOptions options)
{
    checkUsable();
    if (!m_room)
        throw MediaError("the room is not connected");
    // None is the system's input: a device that failed before must not stay chosen.
    if (on)
        m_inputId = options.deviceId.value_or(QString());
    QPointer self(this);
    const int attempt = m_attempt;
    // m_attempt alone is not enough: unpublish() drops the microphone without raising it, and
    // another may have been made since. mine is only compared, not followed, so it may point at a
    // deleted object.
    const auto stillMine = [&](const Microphone *mine) {
        return self && !m_disposed && m_attempt == attempt && m_microphone.get() == mine;
    };
    if (m_microphone) {
        const Microphone *mine = m_microphone.get();
        // Capture starts before the unmute, so a device that fails to start leaves the track
        // muted.
        if (on && !m_microphone->capturing) {
            co_await startCapture();
            if (!stillMine(mine))
                throw MediaError("the room was left while the microphone started");
            m_microphone->capturing = true;
        }
        muteMicrophone(!on);
        co_return;
    }
    if (!on)
        co_return;
    // Held by the room before the first wait, so that tearDown() can reach it while the capture is
    // starting.
    m_microphone = std::make_unique<Microphone>();
    m_microphone->chain = std::make_shared<CaptureChain>(*m_client, options);
    proto::FfiRequest create;
    create.mutable_create_audio_track()->set_name("microphone");
    create.mutable_create_audio_track()->set_source_handle(m_microphone->chain->source().id());
    m_microphone->track =
        FfiHandle(m_client->request(create).create_audio_track().track().handle().id());
    const Microphone *mine = m_microphone.get();
    try {
        co_await startCapture();
    } catch (...) {
        if (stillMine(mine))
            m_microphone.reset();
        throw;
    }
    // Left meanwhile: the capture went with the room's audio.
    if (!stillMine(mine))
        throw MediaError("the room was left while the microphone started");
    m_microphone->capturing = true;
    proto::TrackPublishOptions publishing;
    publishing.set_source(proto::SOURCE_MICROPHONE);
    publishing.set_dtx(true);
    publishing.set_red(true);
    proto::OwnedTrackPublication published;
    try {
        published = co_await publishTrack(m_microphone->track.id(), publishing);
    } catch (...) {
        // The capture is already running, so unlike the failure above this one also has to tell
        // the media side.
        if (stillMine(mine))
            dropMicrophone();
        throw;
    }
    // The sid is set before addLocal() emits, because a listener may call unpublish() or
    // senderStats(), which look the microphone up by it.
    m_microphone->sid = text(published.info().sid());
    addLocal(published);
}

// An answer can take three ways. In time and with the connection unchanged, it is returned or its
// error thrown; in time but after a leave, loss or disposal, its handle is dropped and the call
// throws; after the time-out, it goes to late. With the default of 10 s, an answer after 12 s
// takes the last way.
QCoro::Task<proto::OwnedTrackPublication> FfiRoom::publishTrack(std::uint64_t track,
                                                                proto::TrackPublishOptions options)
{
    proto::FfiRequest publish;
    auto *request = publish.mutable_publish_track();
    request->set_local_participant_handle(m_local.handle.id());
    request->set_track_handle(track);
    *request->mutable_options() = options;
    const std::shared_ptr<FfiClient> client = m_client;
    QPointer self(this);
    const int attempt = m_attempt;
    // A copy, because late can run after m_local has been emptied or the room deleted.
    const std::uint64_t local = m_local.handle.id();
    FfiClient *owner = client.get();
    // A publication that comes after the time-out is taken back, as nobody waits for it now.
    const auto late = [owner, self, attempt, local](const proto::FfiEvent &event) {
        if (!event.publish_track().has_publication())
            return;
        const auto &publication = event.publish_track().publication();
        // Wrapped before the check, so the handle is dropped on either path. The unpublish is sent
        // only while the same connection lasts.
        FfiHandle dropped(publication.handle().id());
        if (!self || self->m_disposed || self->m_attempt != attempt)
            return;
        proto::FfiRequest unpublish;
        unpublish.mutable_unpublish_track()->set_local_participant_handle(local);
        unpublish.mutable_unpublish_track()->set_track_sid(publication.info().sid());
        unpublish.mutable_unpublish_track()->set_stop_on_unpublish(true);
        owner->post(unpublish);
    };
    const proto::FfiEvent answer = co_await client->call(publish, m_callTimeout, late);
    if (!self || m_disposed || m_attempt != attempt) {
        // The connection it was for is gone, and the publication with it.
        FfiHandle(answer.publish_track().publication().handle().id());
        throw MediaError(!self || m_disposed ? "the room was disposed"
                                             : "the room was left while publishing");
    }
    if (!answer.publish_track().has_publication())
        throw MediaError(answer.publish_track().error());
    co_return answer.publish_track().publication();
}

void FfiRoom::addLocal(const proto::OwnedTrackPublication &owned)
{
    auto published = std::make_unique<Publication>();
    published->info = publicationOf(owned.info());
    // Set by hand: for a remote publication onSubscribed() does this, but here the track existed
    // before the publication.
    published->info.hasTrack = true;
    published->handle = FfiHandle(owned.handle().id());
    const TrackPublication info = published->info;
    m_local.publications.push_back(std::move(published));
    Q_EMIT changed();
    Q_EMIT localTrackPublished(info);
}

QCoro::Task<> FfiRoom::restartMicrophone(CaptureOptions options)
{
    checkUsable();
    if (!m_microphone)
        throw MediaError("the microphone is not on");
    m_inputId = options.deviceId.value_or(QString());
    audio().restartMicrophone(options, inputDevice());
    co_return;
}

// Local state changes only after the library has confirmed: on an error or a time-out the track
// and its publication stay as they were.
QCoro::Task<> FfiRoom::unpublish(QString trackSid)
{
    checkUsable();
    const auto isLocal = [&](const auto &track) { return track && track->sid == trackSid; };
    if (!isLocal(m_microphone) && !isLocal(m_screen) && !isLocal(m_camera))
        throw MediaError("no local track " + trackSid.toStdString());
    proto::FfiRequest request;
    auto *unpublish = request.mutable_unpublish_track();
    unpublish->set_local_participant_handle(m_local.handle.id());
    unpublish->set_track_sid(trackSid.toStdString());
    unpublish->set_stop_on_unpublish(true);
    const std::shared_ptr<FfiClient> client = m_client;
    QPointer self(this);
    const int attempt = m_attempt;
    const proto::FfiEvent answer = co_await client->call(request, m_callTimeout, {});
    if (!self || m_disposed)
        throw MediaError("the room was disposed");
    // The connection went meanwhile, and its tracks with it.
    if (m_attempt != attempt)
        co_return;
    if (answer.unpublish_track().has_error())
        throw MediaError(answer.unpublish_track().error());
    auto &list = m_local.publications;
    const auto gone = std::find_if(list.begin(), list.end(), [&](const auto &candidate) {
        return candidate->info.sid == trackSid;
    });
    if (gone == list.end())
        co_return;
    const TrackPublication info = (*gone)->info;
    list.erase(gone);
    for (auto *local : {&m_screen, &m_camera}) {
        if (isLocal(*local))
            local->reset();
    }
    // The microphone goes through dropMicrophone(), since its capture has to be stopped as well as
    // its handles released.
    if (isLocal(m_microphone))
        dropMicrophone();
    Q_EMIT changed();
    Q_EMIT localTrackUnpublished(info);
}

// Needs no connection, and neither reads nor changes the room's chosen input: without a device id
// it takes the system's default, not m_inputId.
QCoro::Task<std::unique_ptr<LocalAudio>> FfiRoom::openLocalAudio(CaptureOptions options)
{
    checkUsable();
    const QAudioDevice device = options.deviceId
                                    ? deviceById(QMediaDevices::audioInputs(), *options.deviceId)
                                    : QMediaDevices::defaultAudioInput();
    co_return co_await FfiLocalAudio::open(m_client, options, device);
}

// A sid other than the microphone's gives the default SenderStats, not an error.
QCoro::Task<SenderStats> FfiRoom::senderStats(QString trackSid)
{
    checkUsable();
    SenderStats stats;
    // Our own count of what went into the source: the library reports no statistics for it.
    if (m_microphone && m_microphone->sid == trackSid)
        stats.totalSamplesDuration = m_microphone->chain->pushedSeconds();
    co_return stats;
}

QCoro::Task<> FfiRoom::setSubscribed(QString trackSid, bool subscribed)
{
    checkUsable();
    Publication *found = publication(trackSid);
    if (!found || !found->handle)
        throw MediaError("no remote track " + trackSid.toStdString());
    proto::FfiRequest request;
    request.mutable_set_subscribed()->set_subscribe(subscribed);
    request.mutable_set_subscribed()->set_publication_handle(found->handle.id());
    m_client->request(request);
    // Only the wish is recorded here; hasTrack and the stream are left to the handlers of the
    // library's subscription events.
    if (found->info.enabled != subscribed) {
        found->info.enabled = subscribed;
        Q_EMIT changed();
    }
    co_return;
}

// An unknown sid is ignored. A volume of 3.5 is stored as 2.0 and -1 as 0.0. The value is kept
// even when nothing is playing, and playStream() gives it to the next ring.
void FfiRoom::setVolume(QString trackSid, double volume)
{
    if (Publication *found = publication(trackSid)) {
        found->volume = std::clamp(volume, 0.0, 2.0);
        if (found->ring)
            found->ring->setVolume(found->volume);
    }
}

QCoro::Task<QList<MediaDevice>> FfiRoom::devices()
{
    checkUsable();
    QList<MediaDevice> out;
    addDevices(out, QMediaDevices::audioInputs(), QStringLiteral("audioinput"));
    addDevices(out, QMediaDevices::audioOutputs(), QStringLiteral("audiooutput"));
    for (const QCameraDevice &camera : QMediaDevices::videoInputs())
        out.append(
            {QString::fromUtf8(camera.id()), camera.description(), QStringLiteral("videoinput")});
    co_return out;
}

// The id is checked before it is stored, so a wrong one leaves the earlier choice in force. With
// no audio yet it is only stored, and playStream() picks it up through outputDevice().
QCoro::Task<> FfiRoom::setAudioOutput(QString deviceId)
{
    checkUsable();
    const QAudioDevice device = deviceById(QMediaDevices::audioOutputs(), deviceId);
    if (device.isNull())
        throw MediaError("NotFoundError: no such speaker");
    m_outputId = deviceId;
    if (m_audio)
        m_audio->setOutput(device);
    co_return;
}

// Without a running capture the id is only stored, and a later setMicrophoneEnabled(true) replaces
// it with that of its own options.
QCoro::Task<> FfiRoom::setAudioInput(QString deviceId)
{
    checkUsable();
    if (deviceById(QMediaDevices::audioInputs(), deviceId).isNull())
        throw MediaError("NotFoundError: no such microphone");
    m_inputId = deviceId;
    if (m_microphone && m_microphone->capturing)
        audio().restartMicrophone(std::nullopt, inputDevice());
    co_return;
}

// Needs publication.track to be set. The stream is asked for in mono at the rate PlaybackMix works
// in.
void FfiRoom::playStream(Publication &publication)
{
    proto::FfiRequest request;
    auto *stream = request.mutable_new_audio_stream();
    stream->set_track_handle(publication.track.id());
    stream->set_type(proto::AUDIO_STREAM_NATIVE);
    stream->set_sample_rate(PlaybackMix::kSampleRate);
    stream->set_num_channels(1);
    publication.stream =
        FfiHandle(m_client->request(request).new_audio_stream().stream().handle().id());
    // Its frames go from the library's thread into the ring, and the media thread mixes it.
    publication.ring = std::make_shared<AudioRing>();
    // Set before the ring is tapped, so the first frame already has the chosen level.
    publication.ring->setVolume(publication.volume);
    m_client->tap(publication.stream.id(), publication.ring);
    audio().play(publication.stream.id(), publication.ring, outputDevice());
}

// Also ends video streams, which have no ring, and does nothing without a stream, so it can be
// called twice. The handle goes last, because forget(), untap() and stop() need its id; the ring
// is let go once both its writer and its reader have been told.
void FfiRoom::stopStream(Publication &publication)
{
    if (!publication.stream)
        return;
    m_client->forget(publication.stream.id());
    if (publication.ring) {
        m_client->untap(publication.stream.id());
        if (m_audio)
            m_audio->stop(publication.stream.id());
        publication.ring.reset();
    }
    publication.stream.reset();
}

} // namespace tarvolin
