// Files for the composer: the limits, reading picked or dropped files within them, the kind of a
// picture by its first bytes, and a pasted clipboard picture named and, where needed, made PNG.
#pragma once

#include "state/store/upload.h"
#include "ui/common/safe_picture.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

inline constexpr int kMaxFiles = 10;
inline constexpr qint64 kMaxFileBytes = 26'214'400;   // 25 MiB, accepted; one byte more is not

// The last piece of a path after either separator: a local path never leaves the machine.
QString fileBaseName(const QString &path);

// "png", "jpg", "gif" or "webp" by the first bytes; none for anything else.
std::optional<QString> pictureKind(const QByteArray &bytes);

struct PastedPicture
{
    QByteArray bytes;
    QString name;
};

// PNG, JPEG, GIF and WebP as they are, anything else re-encoded as PNG, named "screenshot-" and
// the local time; none when the bytes are no picture that may be decoded.
std::optional<PastedPicture> pastedPicture(const QByteArray &bytes,
                                           const QDateTime &now = QDateTime::currentDateTime());
// The picture as PNG, fully opaque when every alpha byte was 0; none when it cannot be made.
std::optional<QByteArray> toPng(const QByteArray &bytes);
std::optional<QByteArray> pngOf(QImage image);
// Every alpha byte of the red-green-blue-alpha pixels is 0.
bool noAlpha(const QByteArray &pixels);

// What reading picked or dropped files gave: the files taken in order, the names refused for
// their size, and whether the count limit left some unread.
struct FileIntake
{
    QList<Upload> uploads;
    QStringList tooBig;
    bool more = false;
};

// Reads `paths` in order while `queued` plus those taken stay under 10; a file over 25 MiB is not
// read, and one that cannot be read is left out.
FileIntake readFiles(const QStringList &paths, int queued);

} // namespace tarvolin
