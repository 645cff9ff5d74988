// GIFs written by hand for the tests of picture decoding: the toolkit writes no GIF whose
// frames claim other sizes than their pixels.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

namespace tarvolin {

// A GIF whose screen and frames say the given sizes, each frame holding the same two pixels of
// data whatever size it claims.
inline QByteArray framedGif(QSize screen, const QList<QRect> &frames)
{
    auto word = [](int value) {
        const char bytes[] = {char(value & 0xFF), char(value >> 8 & 0xFF)};
        return QByteArray(bytes, 2);
    };
    QByteArray gif = "GIF89a" + word(screen.width()) + word(screen.height());
    gif.append("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
    for (const QRect &frame : frames) {
        gif += '\x2C' + word(frame.x()) + word(frame.y()) + word(frame.width()) + word(frame.height());
        gif.append("\x00\x02\x02\x44\x01\x00", 6);
    }
    return gif + ';';
}

} // namespace tarvolin
