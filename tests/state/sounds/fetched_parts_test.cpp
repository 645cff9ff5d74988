// Parts played from an address: the sound file is fetched once, from the server, and played from
// its bytes, the first time and every time after; a part stopped before its file came never plays.
#include "state/sounds/fetched_parts.h"

#include "support/fake_backend.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Writes down the parts it is asked to play: their start and whether they came as bytes.
class PartLog : public ClipPlayer
{
public:
    explicit PartLog(QStringList &log) : m_log(log) {}

    void playClip(const QString &) override {}
    Stop loopClip(const QString &) override { return [] {}; }
    Stop playPart(qint64 startMs, qint64, double, Source source) override
    {
        const QByteArray *bytes = std::get_if<QByteArray>(&source);
        m_log << QStringLiteral("%1 %2").arg(startMs).arg(bytes ? QString::fromLatin1(*bytes) : QStringLiteral("address"));
        return [&log = m_log, startMs] { log << QStringLiteral("stop %1").arg(startMs); };
    }
    void disposeClips() override {}

private:
    QStringList &m_log;
};

class FetchedPartsTest : public testing::Test
{
protected:
    QUrl sound() const { return backend.baseUrl().resolved(QUrl(QStringLiteral("/sounds/horn.ogg"))); }

    FakeBackend backend;
    QStringList log;
    FetchedParts parts{std::make_unique<PartLog>(log)};
};

TEST_F(FetchedPartsTest, AFileIsFetchedOnceThenPlayedFromItsBytes)
{
    backend.on("GET", "/sounds/horn.ogg", FakeReply::raw(200, "OggS", "audio/ogg"));
    parts.playPart(100, 900, 1.0, sound());
    ASSERT_TRUE(waitUntil([&] { return !log.isEmpty(); }));
    parts.playPart(200, 900, 1.0, sound());
    EXPECT_EQ(log, (QStringList{"100 OggS", "200 OggS"}));
    EXPECT_EQ(backend.requestsTo("GET", "/sounds/horn.ogg").size(), 1);
}

TEST_F(FetchedPartsTest, APartStoppedBeforeItsFileCameNeverPlays)
{
    backend.on("GET", "/sounds/horn.ogg", FakeReply::raw(200, "OggS", "audio/ogg"));
    const ClipPlayer::Stop early = parts.playPart(100, 900, 1.0, sound());
    const ClipPlayer::Stop late = parts.playPart(300, 900, 1.0, sound());
    early();
    ASSERT_TRUE(waitUntil([&] { return !log.isEmpty(); }));
    late();
    late();
    EXPECT_EQ(log, (QStringList{"300 OggS", "stop 300"}));
    EXPECT_EQ(backend.requestsTo("GET", "/sounds/horn.ogg").size(), 1);
}

TEST_F(FetchedPartsTest, BytesAndFilesOfThisMachineGoStraightThrough)
{
    parts.playPart(0, 10, 1.0, QByteArray("RIFF"));
    parts.playPart(5, 10, 1.0, QUrl::fromLocalFile(QStringLiteral("/tmp/x.ogg")));
    EXPECT_EQ(log, (QStringList{"0 RIFF", "5 address"}));
}

} // namespace

} // namespace tarvolin
