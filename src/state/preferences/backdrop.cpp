/*
 * Saves and loads the chat-background picture as one file. Neither function waits on anything
 * inside, so the disk work runs to its end on the calling thread. Writing reports a failure by
 * throwing, reading by returning nothing.
 */
#include "state/preferences/backdrop.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace tarvolin {

namespace {

QString file(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("chat-background"));
}

[[noreturn]] void fail(const QString &problem)
{
    throw std::runtime_error(("backdrop: " + problem).toStdString());
}

} // namespace

QCoro::Task<> writeOwnPicture(QByteArray bytes, QString folder)
{
    if (!QDir().mkpath(folder))
        fail("cannot make the folder " + folder);
    // Written beside and renamed over the old file, so a failed write leaves the old picture.
    QSaveFile out(file(folder));
    if (!out.open(QIODevice::WriteOnly))
        fail("cannot write " + out.fileName() + ": " + out.errorString());
    // A short write counts as a failure; without commit() the temporary file is discarded and the
    // old one stays.
    if (out.write(bytes) != bytes.size() || !out.commit())   // commit syncs to disk
        fail("cannot write " + out.fileName() + ": " + out.errorString());
    co_return;
}

QCoro::Task<std::optional<QByteArray>> readOwnPicture(QString folder)
{
    QFile in(file(folder));
    if (!in.exists() || !in.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    QByteArray bytes = in.readAll();
    // readAll() returns what it got even when reading breaks off, so the error is checked before
    // the bytes are used.
    if (in.error() != QFileDevice::NoError)
        co_return std::nullopt;
    co_return bytes;
}

} // namespace tarvolin
