/*
 * Checks the reading of a server's emojis, stickers and sounds, of a sound probe, and the writing
 * of a crop. Inputs come from a few good JsonFields objects; a test changes or removes one key,
 * turns the result into text and parses it. The good variants are compared field by field, and the
 * malformed ones go through expectFormatError, which compares the key path in the error. Sound
 * times get their own table because they are both truncated and limited in range.
 */
#include "api/models/crop.h"
#include "api/models/expressions.h"
#include "api/models/sound_times.h"

#include "api/models/model_reading.h"
#include "json_fields.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Values are raw JSON, so a text carries its own quotes inside the C++ literal, while numbers and
// lists stand bare.
const JsonFields kEmoji = {{"id", R"("11")"}, {"name", R"("cat")"}, {"url", R"("https://x/cat.png")"}};
const JsonFields kSticker = {{"id", R"("21")"}, {"name", R"("Wave")"}, {"url", R"("https://x/w.png")"}};
// The fractions are there to be cut: 1200.7 and 3400.2 must read as 1200 and 3400.
const JsonFields kSound = {
    {"id", R"("31")"},
    {"name", R"("Horn")"},
    {"url", R"("https://x/h.ogg")"},
    {"start_ms", "1200.7"},
    {"end_ms", "3400.2"},
};
const JsonFields kProbe = {{"duration_ms", "8000"}, {"start_ms", "2500.9"}, {"peaks", "[1, 2.7, 300]"}};

Expressions read(const JsonFields &fields)
{
    return Expressions::fromJson(JsonValue::parse(fields.text()));
}

TEST(ExpressionsRead, TakesTheDefaultsOfOptionalKeys)
{
    // A missing created_at falls back to the time of reading, which can't be known exactly, so the
    // clock is read on both sides and the result must lie between.
    const QDateTime before = QDateTime::currentDateTime();
    const Expressions e = read({{"emojis", kEmoji.listed()}, {"stickers", kSticker.listed()},
                                {"sounds", kSound.listed()}});
    const QDateTime after = QDateTime::currentDateTime();

    ASSERT_EQ(e.emojis.size(), 1);
    const ServerEmoji &emoji = e.emojis[0];
    EXPECT_EQ(emoji.name, QStringLiteral("cat"));
    EXPECT_TRUE(emoji.authorName.isEmpty());
    EXPECT_FALSE(emoji.animated);
    EXPECT_TRUE(emoji.createdAt >= before && emoji.createdAt <= after);

    ASSERT_EQ(e.stickers.size(), 1);
    EXPECT_TRUE(e.stickers[0].emoji.isEmpty() && e.stickers[0].authorName.isEmpty());

    ASSERT_EQ(e.sounds.size(), 1);
    const ServerSound &sound = e.sounds[0];
    EXPECT_EQ(sound.startMs, 1200);
    EXPECT_EQ(sound.endMs, 3400);
    // Taken from the truncated times, 3400 - 1200 = 2200.
    EXPECT_EQ(sound.length(), std::chrono::milliseconds(2200));
    EXPECT_EQ(sound.gain, 1.0);
    EXPECT_TRUE(sound.emoji.isEmpty() && sound.authorName.isEmpty());
    EXPECT_TRUE(sound.createdAt >= before && sound.createdAt <= after);
}

TEST(ExpressionsRead, ReadsGivenValues)
{
    // with() replaces a key that is there and adds one that isn't, so animated and gain are added
    // here while start_ms and end_ms are replaced.
    const Expressions e = read(
        {{"emojis", kEmoji.with("animated", "true").with("author_name", R"("Ann")")
                        .with("created_at", R"("2026-01-02T03:04:05Z")").listed()},
         {"stickers", kSticker.with("emoji", R"("👋")").with("created_at", R"("2026-01-02T03:04:05Z")")
                          .listed()},
         {"sounds", kSound.with("gain", "2").with("start_ms", "900").with("end_ms", "400").listed()}});
    EXPECT_TRUE(e.emojis[0].animated);
    EXPECT_EQ(e.emojis[0].authorName, QStringLiteral("Ann"));
    EXPECT_EQ(model::isoTime(e.emojis[0].createdAt), QStringLiteral("2026-01-02T03:04:05.000Z"));
    EXPECT_EQ(e.stickers[0].emoji, QStringLiteral("👋"));
    EXPECT_EQ(e.sounds[0].gain, 2.0);
    // An end before the start is kept as given: 400 - 900 = -500. Code that uses length() must be
    // ready for a negative value.
    EXPECT_EQ(e.sounds[0].length(), std::chrono::milliseconds(-500));
}

TEST(ExpressionsRead, MissingListsAreEmpty)
{
    // Covers both ways a list can be lacking: stickers has no key at all and sounds is null. A
    // value of another type, such as {}, is refused instead.
    const Expressions e = read({{"emojis", kEmoji.listed()}, {"sounds", "null"}});
    EXPECT_EQ(e.emojis.size(), 1);
    EXPECT_TRUE(e.stickers.isEmpty());
    EXPECT_TRUE(e.sounds.isEmpty());
}

// Built from the objects above and used by the table below. Globals in one source file are
// initialised in the order of their definitions, so this order has to stay.
const JsonFields kAll = {{"emojis", kEmoji.listed()}, {"stickers", kSticker.listed()},
                         {"sounds", kSound.listed()}};

// Each row breaks one key of kAll and leaves the other lists good. An optional key is still
// checked when present: animated may be missing, but the text "no" fails at emojis[0].animated.
const BadJson kBadExpressions[] = {
    {"emojis_text", kAll.with("emojis", R"(["cat"])").text(), "emojis[0]"},
    {"emojis_object", kAll.with("emojis", "{}").text(), "emojis"},
    {"emoji_no_url", kAll.with("emojis", kEmoji.without("url").listed()).text(), "emojis[0].url"},
    {"emoji_name_null", kAll.with("emojis", kEmoji.with("name", "null").listed()).text(), "emojis[0].name"},
    {"emoji_animated_text", kAll.with("emojis", kEmoji.with("animated", R"("no")").listed()).text(),
     "emojis[0].animated"},
    {"emoji_created_at_unreadable",
     kAll.with("emojis", kEmoji.with("created_at", R"("today")").listed()).text(), "emojis[0].created_at"},
    {"sticker_created_at_unreadable",
     kAll.with("stickers", kSticker.with("created_at", R"("today")").listed()).text(),
     "stickers[0].created_at"},
    {"sticker_no_name", kAll.with("stickers", kSticker.without("name").listed()).text(), "stickers[0].name"},
    {"sound_no_start", kAll.with("sounds", kSound.without("start_ms").listed()).text(), "sounds[0].start_ms"},
    {"sound_end_text", kAll.with("sounds", kSound.with("end_ms", R"("3400")").listed()).text(),
     "sounds[0].end_ms"},
    {"sound_gain_text", kAll.with("sounds", kSound.with("gain", R"("loud")").listed()).text(),
     "sounds[0].gain"},
};

class ExpressionsMalformed : public testing::TestWithParam<BadJson> {};

TEST_P(ExpressionsMalformed, FailsNamingTheKey)
{
    // The lambda drops the result, since only the error matters. If nothing is thrown, the path
    // compared is "(no error)", so the row fails.
    expectFormatError(GetParam(), [](const JsonValue &v) { Expressions::fromJson(v); });
}

INSTANTIATE_TEST_SUITE_P(Expressions, ExpressionsMalformed, testing::ValuesIn(kBadExpressions),
                         CaseName());

TEST(ExpressionsLookup, FindsTheFirstExactMatch)
{
    // Ids 11 and 12 share the name "cat", so the lookup by name must settle on the one listed
    // first. Names match with their case, and "Cat" finds nothing.
    const Expressions e = read({{"emojis", jsonList({
                                               kEmoji.text(),
                                               kEmoji.with("id", R"("12")").text(),
                                               kEmoji.with("id", R"("13")").with("name", R"("dog")").text(),
                                           })}});
    ASSERT_TRUE(e.emojiNamed(u"cat"));
    EXPECT_EQ(e.emojiNamed(u"cat")->id, QStringLiteral("11"));
    EXPECT_FALSE(e.emojiNamed(u"Cat"));
    ASSERT_TRUE(e.emoji(u"13"));
    EXPECT_EQ(e.emoji(u"13")->name, QStringLiteral("dog"));
    EXPECT_FALSE(e.emoji(u"14"));
    // The two forms differ only in their wrapping: token() puts <: and > around the name:id that
    // reaction() gives.
    EXPECT_EQ(e.emojis[0].token(), QStringLiteral("<:cat:11>"));
    EXPECT_EQ(e.emojis[0].reaction(), QStringLiteral("cat:11"));
}

TEST(SoundProbeRead, TruncatesNumbers)
{
    const SoundProbe p = SoundProbe::fromJson(JsonValue::parse(kProbe.text()));
    EXPECT_EQ(p.durationMs, 8000);
    EXPECT_EQ(p.startMs, 2500);
    // 2.7 is cut to 2, not rounded to 3, and 300 shows that a peak isn't squeezed into a byte.
    EXPECT_EQ(p.peaks, (QList<std::int64_t>{1, 2, 300}));
    // An empty list is a valid probe, but a missing or null one is not, unlike the lists of
    // Expressions.
    const SoundProbe silent = SoundProbe::fromJson(JsonValue::parse(kProbe.with("peaks", "[]").text()));
    EXPECT_TRUE(silent.peaks.isEmpty());
}

// A server's times are brought within the longest sound when read, so a probe of 10^12 ms
// builds no endless waveform labels and no later difference of two of them overflows.
TEST(SoundTimesRead, AreBroughtWithinTheLongestSound)
{
    struct Row
    {
        const char *json;
        std::int64_t ms;
    };
    // The second and third rows are the limits of a signed 64-bit integer. The rows with 1e300 lie
    // far beyond them, where a plain conversion from a real would be undefined in C++, so the
    // limit has to be applied before converting. 29999.9 is within range and just loses its
    // fraction.
    const Row rows[] = {
        {"1000000000000", kSoundLongestMs}, {"9223372036854775807", kSoundLongestMs},
        {"-9223372036854775808", 0},        {"1e300", kSoundLongestMs},
        {"-1e300", 0},                      {"29999.9", 29999},
    };
    for (const Row &row : rows) {
        // The same number goes into both time keys, so one row checks that they share the same
        // limits.
        const SoundProbe probe = SoundProbe::fromJson(
            JsonValue::parse(kProbe.with("duration_ms", row.json).with("start_ms", row.json).text()));
        EXPECT_EQ(probe.durationMs, row.ms) << row.json;
        EXPECT_EQ(probe.startMs, row.ms) << row.json;
        const ServerSound sound = ServerSound::fromJson(
            JsonValue::parse(kSound.with("start_ms", row.json).with("end_ms", row.json).text()));
        EXPECT_EQ(sound.startMs, row.ms) << row.json;
        EXPECT_EQ(sound.endMs, row.ms) << row.json;
    }
}

// peaks[1] names the second element: the 1 before it reads well, and the text "2" is not taken as
// a number.
const BadJson kBadProbes[] = {
    {"no_peaks", kProbe.without("peaks").text(), "peaks"},
    {"peaks_null", kProbe.with("peaks", "null").text(), "peaks"},
    {"peaks_object", kProbe.with("peaks", "{}").text(), "peaks"},
    {"peak_text", kProbe.with("peaks", R"([1,"2"])").text(), "peaks[1]"},
    {"no_duration", kProbe.without("duration_ms").text(), "duration_ms"},
    {"start_text", kProbe.with("start_ms", R"("0")").text(), "start_ms"},
};

class SoundProbeMalformed : public testing::TestWithParam<BadJson> {};

TEST_P(SoundProbeMalformed, FailsNamingTheKey)
{
    expectFormatError(GetParam(), [](const JsonValue &v) { SoundProbe::fromJson(v); });
}

INSTANTIATE_TEST_SUITE_P(SoundProbe, SoundProbeMalformed, testing::ValuesIn(kBadProbes),
                         CaseName());

TEST(Crop, WritesItsThreeIntegersInOrder)
{
    // written as integers, never as reals
    const Crop crop{.x = 10, .y = 20, .size = 128};
    // Compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(crop.toJson().toJson(), R"({"x":10,"y":20,"size":128})");
}

} // namespace

} // namespace tarvolin
