/*
 * Checks the server's sound list and the dialog that adds a sound, against scripted answers and a
 * player that writes a log instead of making noise. SoundPage hands a sounds answer to the
 * fixture, builds the page on its store, then reads back buttons, play state, log and request
 * bodies. Uploading and probing are scripted before a dialog is built, since the dialog starts
 * reading its file at once. Two tests need no page: one covers the tokens of PlayMark, the other
 * reads real files up to a byte limit.
 */
#include "ui/server_expressions/expression_pages_fixture.h"

#include "support/named_cases.h"
#include "support/qt_printers.h"
#include "ui/server_expressions/expression_blocks.h"
#include "ui/server_expressions/expression_rules.h"
#include "ui/server_expressions/play_button.h"
#include "ui/server_expressions/play_mark.h"
#include "ui/server_expressions/sound_dialog.h"
#include "ui/server_expressions/sound_settings.h"
#include "ui/server_expressions/sound_trim.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace tarvolin {

namespace {

// Notes which parts were played and stopped.
class PlayLog : public ClipPlayer
{
public:
    void playClip(const QString &) override {}
    Stop loopClip(const QString &) override { return [] {}; }
    // Play and stop share one label, so the part 100 to 2100 logs "play 100-2100" and later "stop
    // 100-2100". The returned stop holds a pointer to this log and may run long after the call, so
    // the log has to be alive whenever it does.
    Stop playPart(qint64 startMs, qint64 endMs, double, Source) override
    {
        const QString part = QString::number(startMs) + u'-' + QString::number(endMs);
        log << u"play "_qs + part;
        return [this, part] { log << u"stop "_qs + part; };
    }
    void disposeClips() override {}

    QStringList log;
};

// The id also becomes the file name in the address, which the address test relies on when it
// replaces that text. Nothing is escaped: a quote in an id or name would break the JSON.
QByteArray soundJson(const QByteArray &id, const QByteArray &name, qint64 start, qint64 end)
{
    return R"({"id":")" + id + R"(","name":")" + name + R"(","emoji":"🔔","url":"https://cdn.example/)" + id
           + R"(.ogg","start_ms":)" + QByteArray::number(start) + R"(,"end_ms":)" + QByteArray::number(end)
           + R"(,"author_name":"Mia","created_at":"2026-03-05T10:00:00Z"})";
}

QByteArray soundsJson(const QList<QByteArray> &sounds)
{
    QByteArray list;
    for (const QByteArray &sound : sounds)
        list += (list.isEmpty() ? "" : ",") + sound;
    return R"({"sounds":[)" + list + "]}";
}

class SoundPage : public ExpressionPagesFixture
{
protected:
    // A page still playing stops its clip as it goes, which the log must outlive.
    ~SoundPage() override { delete page; }

    SoundSettings *openPage(const QList<QByteArray> &sounds)
    {
        startWith(soundsJson(sounds));
        page = new SoundSettings(*store, clips, u"10"_qs, &window);
        page->resize(900, 600);
        page->show();
        return page;
    }

    // Takes a copy of the sound as the store holds it now. An unknown id gives a default
    // ServerSound instead of failing the test here.
    ServerSound sound(const QString &id) const
    {
        for (const ServerSound &held : store->servers().expressionsOf("10").sounds) {
            if (held.id == id)
                return held;
        }
        return {};
    }

    // Scripts both requests behind reading a file, the upload and the probe. Call it before
    // building a SoundDialog; a status such as 400 makes the probe answer an error.
    void probeAnswers(const QByteArray &answer, int status = 200)
    {
        scriptUpload();
        backend.on("POST", "/api/v1/guilds/10/sounds/probe", FakeReply::json(status, answer));
    }

    // Members of this class are destroyed before those of the fixture, so a page left to its
    // parent window would be deleted after the log. That is why the destructor deletes it first.
    PlayLog clips;
    QPointer<SoundSettings> page;
};

TEST_F(SoundPage, ListsTheSoundsAndStopsAddingAtTwentyFour)
{
    QList<QByteArray> sounds;
    for (int i = 0; i < 24; ++i)
        sounds << soundJson("51" + QByteArray::number(i), "horn " + QByteArray::number(i), 0, 3000);
    openPage(sounds);
    EXPECT_EQ(page->page()->head()->countText(), u"24 of 24"_qs);
    EXPECT_FALSE(page->page()->head()->addButton()->isEnabled());
    EXPECT_NE(button(page, u"Listen to “horn 3”"_qs), nullptr);
    EXPECT_NE(button(page, u"Rename horn 3"_qs), nullptr);
}

TEST_F(SoundPage, EmptyServerSaysSo)
{
    openPage({});
    auto *empty = page->findChild<EmptyState *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), u"The server has no sounds yet"_qs);
    EXPECT_TRUE(page->page()->head()->addButton()->isEnabled());
}

TEST_F(SoundPage, APlayButtonTogglesAndAnotherSwitches)
{
    openPage({soundJson("511", "horn", 100, 2100), soundJson("512", "drum", 0, 900)});
    page->play(sound(u"511"_qs));
    EXPECT_EQ(page->playing(), u"511"_qs);
    page->play(sound(u"512"_qs));
    EXPECT_EQ(page->playing(), u"512"_qs);
    page->play(sound(u"512"_qs));
    EXPECT_EQ(page->playing(), QString());
    // The order matters: the horn's stop is logged before the drum's play, so the two parts do not
    // overlap.
    EXPECT_EQ(clips.log, (QStringList{u"play 100-2100"_qs, u"stop 100-2100"_qs, u"play 0-900"_qs, u"stop 0-900"_qs}));
}

// A sound's address comes from the server: one off the web (a local file, a share) is never
// loaded, and its row does not show it playing.
TEST_F(SoundPage, AnAddressOffTheWebIsNotPlayed)
{
    QByteArray local = soundJson("511", "horn", 0, 900);
    local.replace("https://cdn.example/511.ogg", "file:///etc/passwd");
    QByteArray share = soundJson("512", "drum", 0, 900);
    share.replace("https://cdn.example/512.ogg", "file://host/share/drum.wav");
    openPage({local, share});
    page->play(sound(u"511"_qs));
    page->play(sound(u"512"_qs));
    EXPECT_TRUE(clips.log.isEmpty()) << clips.log.join(u'\n').toStdString();
    EXPECT_EQ(page->playing(), QString());
}

TEST_F(SoundPage, TheMarkClearsByItselfAfterThePart)
{
    // PlayLog never reports an end, so nothing but the page itself can take the mark away. The 300
    // ms part keeps the real-time wait short.
    openPage({soundJson("511", "blip", 0, 300)});
    page->play(sound(u"511"_qs));
    ASSERT_EQ(shown<PlayButton>(page).size(), 1);
    EXPECT_TRUE(shown<PlayButton>(page).first()->playing());
    ASSERT_TRUE(waitUntil([&] { return page->playing().isEmpty(); }));
    EXPECT_FALSE(shown<PlayButton>(page).first()->playing());
}

// Playing marks the one row's button; the rows themselves stay.
TEST_F(SoundPage, PlayingTogglesOnlyTheButtonsOfItsRows)
{
    openPage({soundJson("511", "horn", 100, 2100), soundJson("512", "drum", 0, 900)});
    // A QPointer turns null when its widget is deleted. The later comparison with rows.data() thus
    // fails for rebuilt rows, even if the new widget landed at the old address.
    const QPointer<QWidget> rows = page->page()->rows();
    const QList<PlayButton *> found = shown<PlayButton>(page);
    ASSERT_EQ(found.size(), 2);
    const QPointer<PlayButton> horn = found[0];
    const QPointer<PlayButton> drum = found[1];
    // A deleted button counts as not playing here, so {false, false} alone would not prove that
    // the buttons survived; the assertion on horn && drum settles that.
    const auto states = [&] { return QList<bool>{horn && horn->playing(), drum && drum->playing()}; };
    page->play(sound(u"511"_qs));
    EXPECT_EQ(states(), (QList<bool>{true, false}));
    page->play(sound(u"512"_qs));
    EXPECT_EQ(states(), (QList<bool>{false, true}));
    page->play(sound(u"512"_qs));
    EXPECT_EQ(states(), (QList<bool>{false, false}));
    EXPECT_EQ(page->page()->rows(), rows.data());
    ASSERT_TRUE(horn && drum);
    // A row made anew while its sound plays shows it playing.
    page->play(sound(u"511"_qs));
    // The new answer renames the horn and leaves out the drum, so a single visible button tells
    // that the rows were rebuilt from it.
    backend.on("GET", "/api/v1/guilds/10/expressions",
               FakeReply::json(200, soundsJson({soundJson("511", "air horn", 100, 2100)})));
    runTask(store->servers().loadExpressions("10", true));
    // A load still running for the server takes the ask along and loads once more after it.
    ASSERT_TRUE(waitUntil([&] { return shown<PlayButton>(page).size() == 1; }));
    EXPECT_TRUE(shown<PlayButton>(page).first()->playing());
}

// A clip that starts after its row was switched or stopped belongs to nobody and is stopped.
TEST(PlayMarks, ALateClipIsNotKept)
{
    PlayMark mark;
    // holds() wants both the latest token and its row. Starting b makes the pair of first and a
    // stale, and clear() does the same to second and b without starting anything.
    const quint64 first = mark.begin(u"a"_qs);
    EXPECT_TRUE(mark.holds(first, u"a"_qs));
    const quint64 second = mark.begin(u"b"_qs);
    EXPECT_FALSE(mark.holds(first, u"a"_qs));
    EXPECT_TRUE(mark.holds(second, u"b"_qs));
    mark.clear();
    EXPECT_FALSE(mark.holds(second, u"b"_qs));
    const quint64 again = mark.begin(u"a"_qs);
    EXPECT_FALSE(mark.holds(first, u"a"_qs));   // the same row tapped again takes a new token
    EXPECT_TRUE(mark.holds(again, u"a"_qs));
}

struct SaveCase
{
    const char *name;
    QString typed;
    // Without a value the edit is ended with Return; with one, save() is called with the emoji
    // while the editor is still open.
    std::optional<QString> emoji;
    QList<QByteArray> sent;
};

// Typed names are trimmed: " air horn " goes out as "air horn", and two spaces count as empty. A
// request carries name and emoji together, so a rename repeats the stored bell. An emoji pick
// drops the typed text and sends the stored name horn.
const SaveCase kSaves[] = {
    {"empty_name_sends_nothing", u"  "_qs, std::nullopt, {}},
    {"unchanged_name_sends_nothing", u"horn"_qs, std::nullopt, {}},
    {"new_name_keeps_the_emoji", u" air horn "_qs, std::nullopt, {R"({"name":"air horn","emoji":"🔔"})"}},
    {"picked_emoji_sends_the_current_name", u"changed meanwhile"_qs, u"<:wave:7>"_qs,
     {R"({"name":"horn","emoji":"<:wave:7>"})"}},
};

class SoundSaves : public SoundPage, public testing::WithParamInterface<SaveCase> {};

TEST_P(SoundSaves, SendOnlyAChange)
{
    backend.on("PATCH", "/api/v1/guilds/10/sounds/511", FakeReply::json(200, "{}"));
    openPage({soundJson("511", "horn", 0, 2000)});
    button(page, u"Rename horn"_qs)->click();
    ASSERT_NE(page->editor(), nullptr);
    page->editor()->selectAll();
    QTest::keyClick(page->editor(), Qt::Key_Delete);
    QTest::keyClicks(page->editor(), GetParam().typed);
    if (GetParam().emoji)
        page->save(sound(u"511"_qs), GetParam().emoji);
    else
        QTest::keyClick(page->editor(), Qt::Key_Return);
    EXPECT_EQ(page->editor(), nullptr);   // an emoji pick closes the edit too
    // Cases that expect no request have no event to wait for, so they rely on settle() below alone
    // before the bodies are compared.
    if (!GetParam().sent.isEmpty()) {
        ASSERT_TRUE(waitUntil([&] { return !sent("PATCH", "/api/v1/guilds/10/sounds/511").isEmpty(); }));
    }
    settle();
    EXPECT_EQ(bodies("PATCH", "/api/v1/guilds/10/sounds/511"), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, SoundSaves, testing::ValuesIn(kSaves), CaseName());

// ---- the new-sound dialog ----

struct ProbeCase
{
    const char *name;
    QByteArray answer;
    int status;
    QString shown;
    bool trims;
    SoundPart part;
    bool canAdd;
};

// A part is at most 5000 ms long and at least 300. A 4000 ms file is taken whole and its
// suggestion of 700 ignored. In a 12000 ms file a suggested 3000 gives 3000 to 8000, 9000 runs to
// the end at 12000, 50000 is pulled back to 12000 - 300 = 11700, and -40 becomes 0.
const ProbeCase kProbes[] = {
    {"short_file_is_kept_whole", R"({"duration_ms":4000,"peaks":[10,20],"start_ms":700})", 200,
     u"0:04.0 · 2 KB · under 5 s, no trimming needed"_qs, false, {0, 4000}, true},
    {"long_file_starts_where_suggested", R"({"duration_ms":12000,"peaks":[10,20],"start_ms":3000})", 200,
     u"0:12.0 · 2 KB"_qs, true, {3000, 8000}, true},
    {"late_suggestion_keeps_the_rest", R"({"duration_ms":12000,"peaks":[10],"start_ms":9000})", 200,
     u"0:12.0 · 2 KB"_qs, true, {9000, 12000}, true},
    {"suggestion_past_the_end_is_brought_back", R"({"duration_ms":12000,"peaks":[10],"start_ms":50000})", 200,
     u"0:12.0 · 2 KB"_qs, true, {11700, 12000}, true},
    {"negative_suggestion_starts_at_zero", R"({"duration_ms":12000,"peaks":[10],"start_ms":-40})", 200,
     u"0:12.0 · 2 KB"_qs, true, {0, 5000}, true},
    {"too_long", R"({"error":"sound_too_long"})", 400, u"The file is over 30 seconds"_qs, false, {0, 0}, false},
    {"not_a_sound", R"({"error":"bad_sound"})", 400, u"Could not read the sound: MP3, OGG or WAV please"_qs, false,
     {0, 0}, false},
};

class SoundProbes : public SoundPage, public testing::WithParamInterface<ProbeCase> {};

TEST_P(SoundProbes, SetThePartAndTheStatus)
{
    startWith(soundsJson({}));
    probeAnswers(GetParam().answer, GetParam().status);
    // The title is made from the file name: the ending goes, and a single _ or a double - turns
    // into one space. The 1500 bytes are what the status later shows as 2 KB.
    SoundDialog adding(*store, clips, u"10"_qs, u"air_horn--final.mp3"_qs, QByteArray(1500, 'x'), &window);
    EXPECT_EQ(adding.statusText(), u"Reading the file…"_qs);
    EXPECT_EQ(adding.titleField()->text(), u"air horn final"_qs);
    ASSERT_TRUE(waitUntil([&] { return adding.statusText() != u"Reading the file…"_qs; }));
    EXPECT_EQ(adding.statusText(), GetParam().shown);
    EXPECT_EQ(adding.trimmer() != nullptr, GetParam().trims);
    EXPECT_EQ(adding.part(), GetParam().part);
    EXPECT_EQ(adding.addButton()->isEnabled(), GetParam().canAdd);
    if (GetParam().trims) {
        EXPECT_EQ(adding.trimmer()->part(), GetParam().part);
    }
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, SoundProbes, testing::ValuesIn(kProbes), CaseName());

TEST_F(SoundPage, AddingSendsTheUploadAndThePart)
{
    startWith(soundsJson({}));
    probeAnswers(R"({"duration_ms":4000,"peaks":[10],"start_ms":0})");
    backend.on("POST", "/api/v1/guilds/10/sounds", FakeReply::json(200, soundJson("519", "horn", 0, 4000)));
    QPointer adding = new SoundDialog(*store, clips, u"10"_qs, u"horn.ogg"_qs, "ogg", &window);
    adding->show();
    ASSERT_TRUE(waitUntil([&] { return adding->addButton()->isEnabled(); }));
    adding->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return adding->result() == QDialog::Accepted; }));
    // Nobody touched title, emoji or part: the name comes from horn.ogg, the bell is what the
    // dialog starts with, and the 4000 ms file is sent whole.
    EXPECT_EQ(bodies("POST", "/api/v1/guilds/10/sounds"),
              QList<QByteArray>{R"({"upload_id":"u1","name":"horn","emoji":"🔔","start_ms":0,"end_ms":4000})"});
    delete adding;
}

TEST_F(SoundPage, AnotherFileKeepsATypedTitleAndRefillsAnEmptyOne)
{
    startWith(soundsJson({}));
    probeAnswers(R"({"duration_ms":4000,"peaks":[10],"start_ms":0})");
    SoundDialog adding(*store, clips, u"10"_qs, u"horn.ogg"_qs, "ogg", &window);
    ASSERT_TRUE(waitUntil([&] { return adding.addButton()->isEnabled(); }));
    adding.replaceFile(u"drum_roll.wav"_qs, "wav");
    EXPECT_EQ(adding.titleField()->text(), u"horn"_qs);
    EXPECT_FALSE(adding.addButton()->isEnabled());   // the new file is being read
    ASSERT_TRUE(waitUntil([&] { return adding.addButton()->isEnabled(); }));
    adding.titleField()->clear();
    adding.replaceFile(u"drum_roll.wav"_qs, "wav");
    // Read without waiting, so the title is set by replaceFile itself and not by the probe's
    // answer.
    EXPECT_EQ(adding.titleField()->text(), u"drum roll"_qs);
}

// ---- reading a picked file ----

TEST(ReadPickedFile, JudgesByWhatWasRead)
{
    QTemporaryDir dir;
    // Names the file after its size, so the two sizes get separate files. The QFile closes on
    // return, which writes out its buffer before readAtMost opens the path.
    const auto fileOf = [&](qint64 size) {
        const QString path = dir.filePath(QString::number(size));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return path;
    };
    const qint64 limit = expression_limits::soundBytes;
    const ReadFile atLimit = readAtMost(fileOf(limit), limit);
    EXPECT_EQ(atLimit.outcome, ReadFile::Outcome::Read);
    EXPECT_EQ(atLimit.bytes.size(), limit);
    EXPECT_EQ(readAtMost(fileOf(limit + 1), limit).outcome, ReadFile::Outcome::TooLarge);
    EXPECT_EQ(readAtMost(dir.filePath(u"missing"_qs), limit).outcome, ReadFile::Outcome::Unreadable);
    // The system reports no length for this file, yet it holds more than 16 bytes.
    const QString lengthless = u"/proc/self/status"_qs;
    // Guards the premise of the next two checks: with a reported size other than 0 they would no
    // longer show that the outcome follows from the bytes read.
    ASSERT_EQ(QFileInfo(lengthless).size(), 0);
    EXPECT_EQ(readAtMost(lengthless, 16).outcome, ReadFile::Outcome::TooLarge);
    EXPECT_EQ(readAtMost(lengthless, limit).outcome, ReadFile::Outcome::Read);
}

} // namespace

} // namespace tarvolin
