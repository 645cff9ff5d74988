// Frames between Qt's images and the media client's buffers: a captured picture made into the
// frame a video source takes, and a received buffer copied into an image the screens draw.
#pragma once

#include "voice/ffi/ffi.pb.h"

#include <QImage>
#include <QSize>

namespace tarvolin {

// `picture` scaled to fit within `size` (never enlarged), keeping its shape, in even dimensions
// (the encoder's chroma planes halve them), as RGBA bytes.
QImage sourceFrame(const QImage &picture, QSize size);

// What the media client reads of a frame made by sourceFrame(); valid while the frame lives.
livekit::proto::VideoBufferInfo bufferOf(const QImage &frame);

// A copy of a received RGBA buffer, so that the library's memory can be let go at once.
QImage imageOf(const livekit::proto::VideoBufferInfo &buffer);

} // namespace tarvolin
