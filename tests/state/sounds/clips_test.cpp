// The clip player over a platform player that writes down what it is asked: one kept player per
// asset, loops and parts owned by their stop functions, and the temporary files of parts.
#include "state/sounds/clips.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace tarvolin {

namespace {

// Shared by the players of one test, so calls shows the order of events across them and not just
// within one.
struct PlayerLog
{
    QStringList calls;
    int made = 0;
    // A QPointer turns null when its player is deleted, which lets a test see the deletion without
    // owning the player.
    QList<QPointer<AudioClip>> players;
};

// Turns each request into a line such as "1 play", led by the player's number. The log is held by
// reference and must outlive the player, whose destructor still writes "gone".
class LoggedClip : public AudioClip
{
public:
    LoggedClip(PlayerLog &log, int number) : m_log(log), m_number(number) {}
    ~LoggedClip() override { note(QStringLiteral("gone")); }

    void setLooping(bool looping) override { note(looping ? "loop" : "once"); }
    void setVolume(double volume) override { note("volume " + QString::number(volume)); }
    // Keeps the file name alone, so the expected lines do not depend on the assets folder or the
    // host.
    void load(const QUrl &source) override { note("load " + QFileInfo(source.path()).fileName()); }
    void seek(qint64 ms) override { note("seek " + QString::number(ms)); }
    void play() override { note(QStringLiteral("play")); }
    void stop() override { note(QStringLiteral("stop")); }

    // Lets a test raise the failure that a real platform player would report.
    void fail() { Q_EMIT failed(QStringLiteral("no device")); }

private:
    void note(const QString &what) { m_log.calls << QStringLiteral("%1 %2").arg(m_number).arg(what); }

    PlayerLog &m_log;
    int m_number;
};

class LoggedOutput : public AudioOutput
{
public:
    explicit LoggedOutput(PlayerLog &log) : m_log(log) {}
    std::unique_ptr<AudioClip> make() override
    {
        // Counting up before use makes the first player number 1, while its place in players is 0.
        auto clip = std::make_unique<LoggedClip>(m_log, ++m_log.made);
        // Noted before the return hands the ownership over; the log itself keeps nothing alive.
        m_log.players << clip.get();
        return clip;
    }

private:
    PlayerLog &m_log;
};

class ClipsFixture : public testing::Test
{
protected:
    // Deleted players go at the next turn of the event loop.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Declared before clips and so destroyed after it: players that go with clips still write
    // here.
    PlayerLog log;
    QTemporaryDir temporary;
    Clips clips{std::make_unique<LoggedOutput>(log), QStringLiteral("/assets"), temporary.path()};
};

TEST_F(ClipsFixture, TheSameAssetTwiceRestartsOnePlayer)
{
    clips.playClip(QStringLiteral("sounds/join.wav"));
    clips.playClip(QStringLiteral("sounds/join.wav"));
    // The second ask stops and plays the kept player, with no second "load" and no player 2.
    EXPECT_EQ(log.calls, (QStringList{"1 once", "1 load join.wav", "1 play", "1 stop", "1 play"}));
}

TEST_F(ClipsFixture, AFailedPlayerMakesWayForAFreshOne)
{
    clips.playClip(QStringLiteral("sounds/join.wav"));
    static_cast<LoggedClip *>(log.players[0].data())->fail();
    // Deletion is put off to the event loop, so the failed player is still there until this call
    // lets it go.
    settle();
    EXPECT_TRUE(log.players[0].isNull());
    clips.playClip(QStringLiteral("sounds/join.wav"));
    EXPECT_EQ(log.made, 2);
    EXPECT_TRUE(log.calls.contains("2 load join.wav"));
}

// The kept player has index 0 and the loop index 1. Disposal deletes the first, while the loop
// lives until its own stop function is called; the second stop changes nothing, hence a single "2
// gone".
TEST_F(ClipsFixture, DisposalLetsTheKeptPlayersGoButNotTheLoops)
{
    clips.playClip(QStringLiteral("sounds/join.wav"));
    const ClipPlayer::Stop stop = clips.loopClip(QStringLiteral("sounds/ring_incoming.wav"));
    clips.disposeClips();
    settle();
    EXPECT_TRUE(log.players[0].isNull());
    EXPECT_FALSE(log.players[1].isNull());
    stop();
    stop();
    settle();
    EXPECT_TRUE(log.players[1].isNull());
    EXPECT_EQ(log.calls.filter(QStringLiteral("2 gone")).size(), 1);
}

struct PartCase
{
    const char *name;
    qint64 start;
    double volume;
    QStringList expected;
};

// The volume is held between 0 and 1, so 3.0 becomes 1 and -1.0 becomes 0. A start of 0 asks for
// no seek, and a later start seeks after the load and before the play.
const PartCase kParts[] = {
    {"FromTheStartWithoutSeeking", 0, 0.5, {"1 once", "1 volume 0.5", "1 load x.ogg", "1 play"}},
    {"LaterStartSeeks", 250, 0.5, {"1 once", "1 volume 0.5", "1 load x.ogg", "1 seek 250", "1 play"}},
    {"LoudVolumeIsClamped", 0, 3.0, {"1 once", "1 volume 1", "1 load x.ogg", "1 play"}},
    {"NegativeVolumeIsClamped", 0, -1.0, {"1 once", "1 volume 0", "1 load x.ogg", "1 play"}},
};

class PartCases : public ClipsFixture, public testing::WithParamInterface<PartCase> {};

TEST_P(PartCases, PlayAsAsked)
{
    const PartCase &row = GetParam();
    // The end is a time in the sound and not a length: a start of 250 gives an end of 5250, five
    // seconds on.
    clips.playPart(row.start, row.start + 5000, row.volume, QUrl(QStringLiteral("https://cdn.test/x.ogg")));
    EXPECT_EQ(log.calls, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Clips, PartCases, testing::ValuesIn(kParts), CaseName());

TEST_F(ClipsFixture, APartEndsAfterItsLength)
{
    // Lasts 1030 - 1000 = 30 ms, after which the player is deleted without any call to the stop
    // function.
    clips.playPart(1000, 1030, 1.0, QUrl(QStringLiteral("https://cdn.test/x.ogg")));
    ASSERT_TRUE(waitUntil([&] { return log.players[0].isNull(); }));
}

// The difference of two extreme times stops at the 64-bit range instead of wrapping to a part that
// ends at once, and the part still ends within the longest sound.
TEST_F(ClipsFixture, ExtremeTimesPlayAPartOfTheLongestSound)
{
    clips.playPart(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 1.0,
                   QUrl(QStringLiteral("https://cdn.test/x.ogg")));
    // A part whose length had come out as zero or less could end in this turn, and settle() would
    // then delete its player.
    QCoreApplication::processEvents();
    settle();
    ASSERT_EQ(log.players.size(), 1);
    EXPECT_FALSE(log.players[0].isNull());
}

// Only a sound on the web or on this machine is loaded, whoever asks.
TEST_F(ClipsFixture, AnAddressOffTheWebIsNeverLoaded)
{
    // Local files, network shares, plain http to another host and a bare path are refused; plain
    // http passes below only because the host is this machine.
    for (const char *address : {"file:///etc/passwd", "file://host/share/horn.wav", "smb://host/share/horn.wav",
                                "http://cdn.test/horn.ogg", "/home/someone/horn.wav"})
        clips.playPart(0, 1000, 1.0, QUrl(QString::fromLatin1(address)));
    EXPECT_TRUE(log.calls.filter(QStringLiteral("load")).isEmpty()) << log.calls.join('\n').toStdString();
    clips.playPart(0, 1000, 1.0, QUrl(QStringLiteral("http://127.0.0.1:8080/horn.wav")));
    EXPECT_EQ(log.calls.filter(QStringLiteral("load")).size(), 1);
}

TEST_F(ClipsFixture, StoppingAPartTwiceActsOnce)
{
    const ClipPlayer::Stop stop = clips.playPart(0, 60000, 1.0, QUrl(QStringLiteral("https://cdn.test/x.ogg")));
    stop();
    stop();
    settle();
    EXPECT_EQ(log.calls.filter(QStringLiteral("gone")).size(), 1);
}

TEST_F(ClipsFixture, BytesAreWrittenOnceUnderAHashOfThemAll)
{
    // Both sounds share 64 opening bytes and have endings of 12, so neither the start nor the
    // length of 76 can tell them apart; the hash has to cover the ending too.
    const QByteArray opening(64, 'a');
    const QByteArray first = opening + "first ending";
    const QByteArray second = opening + "other ending";
    clips.playPart(0, 60000, 1.0, first);
    const QString file = QDir(temporary.path()).filePath(Clips::partFileName(first));
    ASSERT_TRUE(QFileInfo(file).isFile());
    const QDateTime written = QFileInfo(file).lastModified();
    {
        QFile aged(file);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        // Moving the file's time back a minute makes a second write visible, even where file times
        // are too coarse to show two quick writes.
        aged.setFileTime(written.addSecs(-60), QFileDevice::FileModificationTime);
    }
    clips.playPart(0, 60000, 1.0, first);
    EXPECT_EQ(QFileInfo(file).lastModified(), written.addSecs(-60));
    // Sounds that open alike are two files.
    clips.playPart(0, 60000, 1.0, second);
    EXPECT_NE(Clips::partFileName(first), Clips::partFileName(second));
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(Clips::partFileName(first).startsWith(u"tarvolin-sound-76-"));
}

TEST_F(ClipsFixture, ACutFileOfTheSameNameIsWrittenWhole)
{
    // The name is right but 50 of 200 bytes are there, so finding a file of that name is not
    // enough to reuse it.
    const QByteArray bytes(200, 'b');
    const QString file = QDir(temporary.path()).filePath(Clips::partFileName(bytes));
    QFile cut(file);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.first(50));
    cut.close();
    clips.playPart(0, 60000, 1.0, bytes);
    QFile whole(file);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_EQ(whole.readAll(), bytes);
}

TEST_F(ClipsFixture, AnUnwritableFolderPlaysNothing)
{
    Clips nowhere(std::make_unique<LoggedOutput>(log), QStringLiteral("/assets"),
                  QStringLiteral("/nonexistent/folder"));
    nowhere.playPart(0, 1000, 1.0, QByteArray("sound"));
    // The fixture's own clips made no player, so a part that played here would have been number 1.
    EXPECT_FALSE(log.calls.contains("1 play"));
}

} // namespace

} // namespace tarvolin
