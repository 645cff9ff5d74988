// Picks one picture file and reads it, refusing files over the upload limit with a toast.
#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace tarvolin {

inline constexpr qint64 kImageLimitBytes = 8'388'608;

// The chosen file's bytes; none when cancelled, unreadable or too large. Neither the format nor
// the pixel size is checked here: the decoder and the server do that.
QCoro::Task<std::optional<QByteArray>> pickImage(QWidget *context);
// The path of one existing file chosen in the system picker under `title` with `filter`; none
// when cancelled or when `context` went away meanwhile.
QCoro::Task<std::optional<QString>> pickFilePath(QWidget *context, QString title, QString filter);
// The same with the chosen file's name, for uploads that take their name from it.
struct PickedImage
{
    QByteArray bytes;
    QString fileName;
};
QCoro::Task<std::optional<PickedImage>> pickImageFile(QWidget *context);

// The second half of pickImage: the bytes of the file at `path` under the limit.
std::optional<QByteArray> readPickedImage(QWidget *context, const QString &path);

} // namespace tarvolin
