/*
 * Checks how the user's own chat picture is kept on disk, with real files in a temporary folder.
 * Each test starts with that folder not yet made. A missing or unreadable picture reads as
 * nothing, while a failed write throws.
 */
#include "state/preferences/backdrop.h"

#include "support/async.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

class Backdrop : public testing::Test
{
protected:
    QString folder() const { return m_dir.filePath("support/app"); }
    QString picture() const { return QDir(folder()).filePath("chat-background"); }

private:
    QTemporaryDir m_dir;
};

TEST_F(Backdrop, ReadsNothingBeforeAnyPicture)
{
    EXPECT_EQ(runTask(readOwnPicture(folder())), std::nullopt);
}

TEST_F(Backdrop, KeepsOnlyTheLastPictureAsWritten)
{
    // The length is given because the bytes contain a zero; without it the array would stop after
    // 8 of the 14.
    const QByteArray first("\x89PNG\r\n\x1a\n\0first", 14);
    const QByteArray second("GIF89a second");
    runTask(writeOwnPicture(first, folder()));   // makes the missing folders
    EXPECT_EQ(runTask(readOwnPicture(folder())), first);
    runTask(writeOwnPicture(second, folder()));
    EXPECT_EQ(runTask(readOwnPicture(folder())), second);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"chat-background"});
}

TEST_F(Backdrop, ReadsAnUnreadablePictureAsNothing)
{
    ASSERT_TRUE(QDir().mkpath(picture()));   // a folder where the file should be
    EXPECT_EQ(runTask(readOwnPicture(folder())), std::nullopt);
}

TEST_F(Backdrop, ReportsAFailedWrite)
{
    ASSERT_TRUE(QDir().mkpath(picture()));
    EXPECT_THROW(runTask(writeOwnPicture("bytes", folder())), std::runtime_error);

    // Opening works because `mkpath` above already made the parent folder "support". A file cannot
    // hold "inside".
    QFile blocker(folder() + "-file");   // the folder itself cannot be made
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(runTask(writeOwnPicture("bytes", blocker.fileName() + "/inside")),
                 std::runtime_error);
}

} // namespace

} // namespace tarvolin
