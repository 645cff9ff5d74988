/*
 * Checks how Preferences turns settings into stored text and back, which changes emit its changed
 * signal, and what happens when the store or the picture file fails. A shared fixture owns a
 * temporary folder, an in-memory store and the current Preferences; tests change settings, look at
 * the store's raw text, then load a second Preferences from the same store to stand for a restart.
 * Tables of cases drive the loading, flag, number and round-trip tests, with plain tests for rules
 * that span several settings. The last tests use a delayed, failing store to check write order and
 * error handling.
 */
#include "state/preferences/preferences.h"

#include "platform/memory_secure_store.h"
#include "support/async.h"
#include "support/named_cases.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace tarvolin {

namespace {

using Values = QHash<QString, QString>;

class PreferencesTest : public testing::Test
{
protected:
    // Keys in the given map need their full "tarvolin." prefix, since the map goes to the store as
    // it is. The returned reference lasts only until the next load or reload.
    Preferences &load(Values stored = {})
    {
        return loadFrom(std::make_shared<MemorySecureStore>(std::move(stored)));
    }
    // Replaces the fixture's Preferences, which destroys the one before it. References from
    // earlier calls dangle afterwards, and a QSignalSpy on the old object counts nothing more.
    Preferences &loadFrom(std::shared_ptr<MemorySecureStore> store)
    {
        // The copy has to be taken before the move below, or the fixture would keep a null store
        // and stored(), values() and reload() would have nothing to read.
        m_store = store;
        m_prefs = std::make_unique<Preferences>(std::move(store), m_folder.path());
        // Loading is a task, so it is run to its end here and tests see loaded values as soon as
        // they get the reference.
        runTask(m_prefs->load());
        return *m_prefs;
    }
    // The same store read again, as on the next start.
    Preferences &reload() { return loadFrom(m_store); }

    // The stored text of a setting, or none when the key is absent.
    std::optional<QString> stored(const QString &name) const
    {
        // Adds the prefix, so tests pass the bare name. An absent key gives nullopt while a key
        // holding empty text gives an empty string, and the deletion checks depend on that
        // difference.
        const auto it = m_store->values().constFind("tarvolin." + name);
        return it == m_store->values().cend() ? std::nullopt : std::optional(*it);
    }
    // Comparing the whole map, rather than single keys, also catches keys that were written or
    // left behind unexpectedly.
    const Values &values() const { return m_store->values(); }
    QString folder() const { return m_folder.path(); }

private:
    // Members are destroyed in reverse order, so the Preferences goes first, then the fixture's
    // hold on the store, and the folder is removed from disk last.
    QTemporaryDir m_folder;
    std::shared_ptr<MemorySecureStore> m_store;
    std::unique_ptr<Preferences> m_prefs;
};

TEST_F(PreferencesTest, FreshInstallationHasEveryDefaultAndNoKeys)
{
    auto store = std::make_shared<MemorySecureStore>();
    Preferences prefs(store, folder());
    // The spy has to be attached before load() to see the signal that loading emits. That is why
    // this test builds its own object: the fixture's load() returns only after that signal.
    QSignalSpy changed(&prefs, &Preferences::changed);
    runTask(prefs.load());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(store->values().isEmpty());

    EXPECT_EQ(prefs.locale(), std::nullopt);
    EXPECT_EQ(prefs.theme(), ThemeMode::System);
    EXPECT_EQ(prefs.tint(), "");
    EXPECT_EQ(prefs.look(), "system");
    EXPECT_TRUE(prefs.alerts() && prefs.askRating() && prefs.offerPopup() && prefs.chatBlur());
    EXPECT_TRUE(prefs.echo() && prefs.gain() && prefs.sensitivityAuto() && prefs.keysEverywhere()
                && prefs.hearSounds());
    EXPECT_FALSE(prefs.dense() || prefs.reduceMotion() || prefs.pushToTalk() || prefs.micOn()
                 || prefs.deafened());
    EXPECT_EQ(prefs.textScale(), 1.0);
    EXPECT_EQ(prefs.chatBackground(), "");
    EXPECT_EQ(prefs.chatDim(), 0.4);
    EXPECT_EQ(prefs.ownBackground(), std::nullopt);
    // None here means a first start. When a session is stored but no version is, the value is an
    // empty string instead, as a row of kLoads checks.
    EXPECT_EQ(prefs.seenVersion(), std::nullopt);
    EXPECT_EQ(prefs.microphone(), std::nullopt);
    EXPECT_EQ(prefs.speaker(), std::nullopt);
    EXPECT_EQ(prefs.denoise(), DenoiseMode::Smart);
    EXPECT_EQ(prefs.sensitivity(), -50.0);
    EXPECT_TRUE(prefs.voiceKeys().isEmpty());
    EXPECT_EQ(prefs.talkKey(), std::nullopt);
    // The talk key group is the one of these four groups that starts off, which is why its stored
    // form reads the other way round from the rest.
    EXPECT_FALSE(prefs.soundsOn(SoundGroup::TalkKey));
    EXPECT_TRUE(prefs.soundsOn(SoundGroup::Voice) && prefs.soundsOn(SoundGroup::Calls)
                && prefs.soundsOn(SoundGroup::Messages));
    EXPECT_EQ(prefs.soundsVolume(), 0.6);
    EXPECT_TRUE(prefs.soundsMuted().isEmpty());
    EXPECT_EQ(prefs.volumeOf("7"), 1.0);
    EXPECT_TRUE(prefs.hiddenGames().isEmpty());
    EXPECT_TRUE(prefs.gameChoices().isEmpty());
    EXPECT_TRUE(prefs.recentEmoji("7").isEmpty());
    EXPECT_TRUE(prefs.saved("7").isEmpty());
}

// What a stored value loads as; a value that does not read keeps its default, never more.
struct LoadCase
{
    const char *name;
    Values stored;
    // Returns void because the ASSERT macros need that. A failed ASSERT leaves only this function,
    // so the test still goes on to compare the store afterwards.
    std::function<void(const Preferences &)> check;
};

const LoadCase kLoads[] = {
    {"tint_of_another_mode", {{"tarvolin.tint", "coral"}, {"tarvolin.theme", "light"}},
     [](const Preferences &p) {
         // Coral belongs to the dark mode, as the next row shows, so under a stored light theme it
         // is dropped and look() falls back to the name of the mode.
         EXPECT_EQ(p.tint(), "");
         EXPECT_EQ(p.look(), "light");
     }},
    {"tint_of_its_mode", {{"tarvolin.tint", "coral"}, {"tarvolin.theme", "dark"}},
     [](const Preferences &p) { EXPECT_EQ(p.look(), "coral"); }},
    {"unknown_theme", {{"tarvolin.theme", "purple"}},
     [](const Preferences &p) { EXPECT_EQ(p.theme(), ThemeMode::System); }},
    {"locale", {{"tarvolin.locale", "ru"}},
     [](const Preferences &p) { EXPECT_EQ(p.locale()->language(), QLocale::Russian); }},
    {"unknown_locale", {{"tarvolin.locale", "not a language"}},
     [](const Preferences &p) { EXPECT_EQ(p.locale(), std::nullopt); }},
    {"flags_other_than_off_and_on",
     {{"tarvolin.alerts", "no"}, {"tarvolin.dense", "yes"}, {"tarvolin.chatBlur", "off"},
      {"tarvolin.reduceMotion", "on"}},
     [](const Preferences &p) {
         // Only the exact words "off" and "on" are read. "no" leaves alerts at its default of true
         // and "yes" leaves dense at its default of false.
         EXPECT_TRUE(p.alerts());
         EXPECT_FALSE(p.dense());
         EXPECT_FALSE(p.chatBlur());
         EXPECT_TRUE(p.reduceMotion());
     }},
    {"numbers_clamped",
     {{"tarvolin.textScale", "2"}, {"tarvolin.chatDim", "-1"}, {"tarvolin.sensitivity", "-500"},
      {"tarvolin.soundsVolume", "1.5"}},
     [](const Preferences &p) {
         // Numbers out of range move to the nearest end instead of falling back to the default: 2
         // becomes 1.3, -1 becomes 0, -500 becomes -100 and 1.5 becomes 1.
         EXPECT_EQ(p.textScale(), 1.3);
         EXPECT_EQ(p.chatDim(), 0.0);
         EXPECT_EQ(p.sensitivity(), -100.0);
         EXPECT_EQ(p.soundsVolume(), 1.0);
     }},
    {"numbers_that_do_not_parse",
     {{"tarvolin.textScale", "big"}, {"tarvolin.chatDim", "nan"}, {"tarvolin.sensitivity", "inf"},
      {"tarvolin.soundsVolume", ""}},
     [](const Preferences &p) {
         EXPECT_EQ(p.textScale(), 1.0);
         EXPECT_EQ(p.chatDim(), 0.4);
         EXPECT_EQ(p.sensitivity(), -50.0);
         EXPECT_EQ(p.soundsVolume(), 0.6);
     }},
    {"denoise_by_name", {{"tarvolin.denoise", "standard"}, {"tarvolin.noise", "off"}},
     [](const Preferences &p) { EXPECT_EQ(p.denoise(), DenoiseMode::Standard); }},
    {"denoise_absent_legacy_off", {{"tarvolin.noise", "off"}},
     [](const Preferences &p) { EXPECT_EQ(p.denoise(), DenoiseMode::Off); }},
    {"denoise_unknown_legacy_other", {{"tarvolin.denoise", "loud"}, {"tarvolin.noise", "on"}},
     [](const Preferences &p) { EXPECT_EQ(p.denoise(), DenoiseMode::Smart); }},
    {"seen_version_stored", {{"tarvolin.seenVersion", "0.3.3"}, {"tarvolin.session", "t"}},
     [](const Preferences &p) { EXPECT_EQ(p.seenVersion(), "0.3.3"); }},
    {"seen_version_absent_with_session", {{"tarvolin.session", "t"}},
     [](const Preferences &p) { EXPECT_EQ(p.seenVersion(), ""); }},
    {"voice_keys", {{"tarvolin.key.mute", "458766:107:3:K"}, {"tarvolin.key.mode", "1:2"}},
     [](const Preferences &p) {
         // "1:2" lacks the later parts of a stored hotkey, so the mode action gets no entry at
         // all, while the mute key beside it still loads.
         EXPECT_EQ(p.voiceKeys().keys(), QList<VoiceKey>{VoiceKey::Mute});
         EXPECT_EQ(p.voiceKeys().value(VoiceKey::Mute).encode(), "458766:107:3:K");
     }},
    {"legacy_talk_key", {{"tarvolin.talkKey", "118"}},
     [](const Preferences &p) {
         // Guards the dereferences below, since reading an empty optional is undefined.
         ASSERT_TRUE(p.talkKey());
         EXPECT_EQ(p.talkKey()->logical, 118);
         // The old form holds just a number, so the label is derived from it: 118 is the character
         // code of "v", shown as a capital. The old key counts only while key.talk is absent or
         // unreadable; when both read, key.talk wins, as the rows below check.
         EXPECT_EQ(p.talkKey()->label, "V");
     }},
    {"legacy_talk_key_behind_unreadable",
     {{"tarvolin.key.talk", "0:1"}, {"tarvolin.talkKey", "118"}},
     [](const Preferences &p) { EXPECT_EQ(p.talkKey()->logical, 118); }},
    {"talk_key_over_legacy", {{"tarvolin.key.talk", "0:107:0:K"}, {"tarvolin.talkKey", "118"}},
     [](const Preferences &p) { EXPECT_EQ(p.talkKey()->logical, 107); }},
    {"legacy_talk_key_not_a_number", {{"tarvolin.talkKey", "v"}},
     [](const Preferences &p) { EXPECT_EQ(p.talkKey(), std::nullopt); }},
    {"name_lists",
     {{"tarvolin.sounds", "talkKey,messages"}, {"tarvolin.soundsMuted", "3,,5,"}},
     [](const Preferences &p) {
         // The list names the groups that differ from their default, not the ones that are on.
         // Being listed therefore turns the talk key group on and the messages group off.
         EXPECT_TRUE(p.soundsOn(SoundGroup::TalkKey));
         EXPECT_FALSE(p.soundsOn(SoundGroup::Messages));
         // Empty pieces between commas are dropped, so "3,,5," gives two entries and not four.
         EXPECT_EQ(p.soundsMuted(), (QStringList{"3", "5"}));
     }},
    {"json_settings",
     {{"tarvolin.hiddenGames", R"(["Dota 2", 5, null, "Chess"])"},
      {"tarvolin.gameChoices", R"({"a.exe": "12", "b.exe": 13})"},
      {"tarvolin.volumes", R"({"3": 0.5, "4": "loud", "5": 2})"}},
     [](const Preferences &p) {
         // Items of the wrong type are dropped one by one: 5 and null go, and the two strings keep
         // their order.
         EXPECT_EQ(p.hiddenGames(), (QStringList{"Dota 2", "Chess"}));
         EXPECT_EQ(p.gameChoices(), (QHash<QString, QString>{{"a.exe", "12"}}));
         // The text "loud" is dropped, but 2 loads as it is, so volumes above 1 are valid here,
         // unlike soundsVolume, which stops at 1.
         EXPECT_EQ(p.volumes(), (QHash<QString, double>{{"3", 0.5}, {"5", 2.0}}));
     }},
    {"json_settings_not_json",
     {{"tarvolin.hiddenGames", "[\"cut"}, {"tarvolin.gameChoices", "{}x"},
      {"tarvolin.volumes", "\xff"}, {"tarvolin.dense", "on"}},
     [](const Preferences &p) {
         // Each of the three texts fails to parse in its own way: a string cut short, characters
         // after the closing brace, and no JSON at all. Each leaves its own setting empty.
         EXPECT_TRUE(p.hiddenGames().isEmpty());
         EXPECT_TRUE(p.gameChoices().isEmpty());
         EXPECT_TRUE(p.volumes().isEmpty());
         EXPECT_TRUE(p.dense());   // the next key still loads
     }},
    {"json_settings_of_another_shape",
     {{"tarvolin.hiddenGames", R"({"a": "b"})"}, {"tarvolin.gameChoices", R"(["a"])"},
      {"tarvolin.volumes", "7"}},
     [](const Preferences &p) {
         // All three parse as JSON but have the wrong outer type: an object for a list, a list for
         // an object and a bare number. They load as if the key were absent.
         EXPECT_TRUE(p.hiddenGames().isEmpty());
         EXPECT_TRUE(p.gameChoices().isEmpty());
         EXPECT_TRUE(p.volumes().isEmpty());
     }},
    {"account_objects",
     {{"tarvolin.of.7", R"({"emoji": ["😀", 3, "👍"], "favorites": "not a list"})"},
      {"tarvolin.of.8", "[1]"}, {"tarvolin.of.9", "{"}, {"tarvolin.of.", "{}"}},
     [](const Preferences &p) {
         // A wrong member does not spoil its neighbours: "favorites" is a text and loads as empty,
         // while "emoji" in the same object loads, less its one number.
         EXPECT_EQ(p.recentEmoji("7"), (QStringList{"😀", "👍"}));
         EXPECT_TRUE(p.favorites("7").isEmpty());
         // Account 8 holds a list and account 9 a cut object, and both load as empty. The key with
         // no account id after the dot must not disturb the others either.
         EXPECT_TRUE(p.recentEmoji("8").isEmpty());
         EXPECT_TRUE(p.recentEmoji("9").isEmpty());
     }},
    {"saved_entries_of_the_wrong_form",
     {{"tarvolin.of.7",
       R"({"saved": [{"c": "1", "m": "2", "at": "2024-05-01T10:00:00.000Z"}, {"c": "1", "m": 3,
           "at": "2024-05-01T10:00:00Z"}, {"c": "1", "m": "4", "at": "yesterday"}, "5",
           {"c": "1", "m": "6"}]})"}},
     [](const Preferences &p) {
         const QList<Saved> saved = p.saved("7");
         // Only the first of five entries is whole. The others have a number for "m", a time that
         // does not parse, a text in place of an object, and no "at" at all. Checking the size
         // first keeps the indexing below in bounds.
         ASSERT_EQ(saved.size(), 1);
         EXPECT_EQ(saved[0].c, "1");
         EXPECT_EQ(saved[0].m, "2");
         EXPECT_EQ(saved[0].at, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
         EXPECT_FALSE(p.isSaved("7", "4"));
     }},
    {"drafts_that_are_not_objects",
     {{"tarvolin.of.7", R"({"drafts": {"1": {"t": "hi"}, "2": "text", "3": [1]}})"}},
     [](const Preferences &p) {
         const auto drafts = p.drafts("7");
         // Drafts come as a list of pairs, so their order can be checked. Draft "2" is a text and
         // "3" a list, so only "1" remains.
         ASSERT_EQ(drafts.size(), 1);
         EXPECT_EQ(drafts[0].first, "1");
         EXPECT_EQ(drafts[0].second["t"].text(), "hi");
     }},
};

class PreferencesLoad : public PreferencesTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(PreferencesLoad, ReadsTheStoredForm)
{
    GetParam().check(load(GetParam().stored));
    // Unreadable values count too: they stay in the store as they were, neither deleted nor
    // replaced by the default.
    EXPECT_EQ(values(), GetParam().stored);   // loading writes nothing
}

// gtest requires generated names to be unique and made of letters, digits and underscores, so the
// rows' names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Preferences, PreferencesLoad, testing::ValuesIn(kLoads), CaseName());

// Flags are stored only when they differ from their default.
struct FlagCase
{
    // Also used as the key under which the flag is looked up in the store, so it must match the
    // stored name exactly.
    const char *name;
    void (Preferences::*set)(bool);
    bool (Preferences::*get)() const;
    bool byDefault;
};

const FlagCase kFlags[] = {
    {"alerts", &Preferences::setAlerts, &Preferences::alerts, true},
    {"askRating", &Preferences::setAskRating, &Preferences::askRating, true},
    {"offerPopup", &Preferences::setOfferPopup, &Preferences::offerPopup, true},
    {"dense", &Preferences::setDense, &Preferences::dense, false},
    {"reduceMotion", &Preferences::setReduceMotion, &Preferences::reduceMotion, false},
    {"chatBlur", &Preferences::setChatBlur, &Preferences::chatBlur, true},
    {"keysEverywhere", &Preferences::setKeysEverywhere, &Preferences::keysEverywhere, true},
    {"hearSounds", &Preferences::setHearSounds, &Preferences::hearSounds, true},
};

class PreferencesFlag : public PreferencesTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(PreferencesFlag, StoresOnlyTheOtherValue)
{
    const FlagCase &flag = GetParam();
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);

    (prefs.*flag.set)(!flag.byDefault);
    EXPECT_EQ((prefs.*flag.get)(), !flag.byDefault);
    // For alerts, on by default, setting the opposite stores "off"; for dense, off by default, it
    // stores "on".
    EXPECT_EQ(stored(flag.name), flag.byDefault ? "off" : "on");
    EXPECT_EQ((reload().*flag.get)(), !flag.byDefault);

    // Each reload destroys the Preferences before it, so from here only this new reference may be
    // used, not prefs.
    Preferences &again = reload();
    (again.*flag.set)(flag.byDefault);
    // Going back to the default removes the key rather than storing the default word.
    EXPECT_EQ(stored(flag.name), std::nullopt);
    // The spy is tied to the first object, so this counts only the first change. The one made
    // through again is not seen by it.
    EXPECT_EQ(changed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Preferences, PreferencesFlag, testing::ValuesIn(kFlags), CaseName());

// Numbers are rounded in their stored form and kept within range where the setter says so.
struct NumberCase
{
    const char *name;
    const char *key;
    // Functions rather than member pointers, because setSensitivity takes a struct while the other
    // setters take a plain number.
    std::function<void(Preferences &, double)> set;
    std::function<double(const Preferences &)> get;
    double given;
    // None means that no key may be present after the setter ran.
    std::optional<QString> stored;
    // The value in memory after the call. It may be clamped but is not rounded: 1.126 stays 1.126
    // while "1.13" is stored.
    double kept;
};

// These pairs give the number settings one common shape, and the round-trip table further down
// uses them as well.
const auto setTextScale = [](Preferences &p, double x) { p.setTextScale(x); };
const auto textScale = [](const Preferences &p) { return p.textScale(); };
const auto setChatDim = [](Preferences &p, double x) { p.setChatDim(x); };
const auto chatDim = [](const Preferences &p) { return p.chatDim(); };
const auto setSoundsVolume = [](Preferences &p, double x) { p.setSoundsVolume(x); };
const auto soundsVolume = [](const Preferences &p) { return p.soundsVolume(); };
// The automatic part is left out, and a part left out keeps its current value, so only the
// threshold changes.
const auto setSensitivity = [](Preferences &p, double x) { p.setSensitivity({.db = x}); };
const auto sensitivity = [](const Preferences &p) { return p.sensitivity(); };

// Text scale leaves out its key near 1: 1.004 and 0.99 store nothing, so after a restart they read
// as exactly 1. Chat dim and sounds volume have no such rule and write even their defaults, "0.40"
// and "0.60". Sensitivity keeps one decimal, so -42.26 becomes "-42.3"; the others keep two.
const NumberCase kNumbers[] = {
    {"text_scale_near_one", "textScale", setTextScale, textScale, 1.004, std::nullopt, 1.004},
    {"text_scale_edge_of_one", "textScale", setTextScale, textScale, 0.99, std::nullopt, 0.99},
    {"text_scale_above", "textScale", setTextScale, textScale, 2, "1.30", 1.3},
    {"text_scale_below", "textScale", setTextScale, textScale, 0.5, "0.85", 0.85},
    {"text_scale_rounded", "textScale", setTextScale, textScale, 1.126, "1.13", 1.126},
    {"chat_dim_unclamped", "chatDim", setChatDim, chatDim, 0.95, "0.95", 0.95},
    {"chat_dim_default_written", "chatDim", setChatDim, chatDim, 0.4, "0.40", 0.4},
    {"sounds_volume_clamped", "soundsVolume", setSoundsVolume, soundsVolume, 1.7, "1.00", 1.0},
    {"sounds_volume_default", "soundsVolume", setSoundsVolume, soundsVolume, 0.6, "0.60", 0.6},
    {"sensitivity_one_decimal", "sensitivity", setSensitivity, sensitivity, -42.26, "-42.3",
     -42.26},
};

class PreferencesNumber : public PreferencesTest,
                          public testing::WithParamInterface<NumberCase> {};

TEST_P(PreferencesNumber, StoresTheRoundedForm)
{
    const NumberCase &number = GetParam();
    Preferences &prefs = load();
    number.set(prefs, number.given);
    // Compares with a tolerance of a few units in the last place, so this is not a check for the
    // exact bits.
    EXPECT_DOUBLE_EQ(number.get(prefs), number.kept);
    EXPECT_EQ(stored(number.key), number.stored);
}

INSTANTIATE_TEST_SUITE_P(Preferences, PreferencesNumber, testing::ValuesIn(kNumbers), CaseName());

TEST_F(PreferencesTest, LookSetsTintAndThemeWithOneNotification)
{
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);
    // A look is either a tint or a mode. Indigo belongs to dark, so one call sets two settings and
    // writes two keys, yet emits a single signal.
    prefs.setLook("indigo");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(prefs.look(), "indigo");
    EXPECT_EQ(prefs.theme(), ThemeMode::Dark);
    EXPECT_EQ(stored("tint"), "indigo");
    EXPECT_EQ(stored("theme"), "dark");
    EXPECT_EQ(reload().look(), "indigo");

    reload().setLook("light");
    // Choosing a plain mode removes the tint's key, so no old tint can come back with a later
    // change to dark.
    EXPECT_EQ(stored("tint"), std::nullopt);
    EXPECT_EQ(stored("theme"), "light");
    // A name that is neither a known tint nor a mode ends up as the system mode.
    reload().setLook("sepia");
    EXPECT_EQ(stored("theme"), "system");   // the mode is always written
    EXPECT_EQ(reload().look(), "system");
}

TEST_F(PreferencesTest, StoresTheLanguageCodeOnly)
{
    Preferences &prefs = load();
    // The territory is dropped: Russian as used in Ukraine is stored as just "ru".
    prefs.setLocale(QLocale(QLocale::Russian, QLocale::Ukraine));
    EXPECT_EQ(stored("locale"), "ru");
    EXPECT_EQ(reload().locale()->language(), QLocale::Russian);
    // None deletes the key, so the next load again reports no chosen language.
    reload().setLocale(std::nullopt);
    EXPECT_EQ(stored("locale"), std::nullopt);
}

TEST_F(PreferencesTest, TextsAndDevicesDeleteTheirKeyForNone)
{
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);
    prefs.setChatBackground("waves");
    prefs.setMicrophone("mic-2");
    prefs.setSpeaker("out-1");
    EXPECT_EQ(changed.count(), 3);
    prefs.setSeenVersion("0.3.3");   // does not notify
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(values(), (Values{{"tarvolin.chatBackground", "waves"},
                                {"tarvolin.microphone", "mic-2"},
                                {"tarvolin.speaker", "out-1"},
                                {"tarvolin.seenVersion", "0.3.3"}}));
    // Background and devices say "none" differently: an empty text for the first, nullopt for the
    // others. Both delete the key, and the unrelated seen version must stay.
    prefs.setChatBackground("");
    prefs.setMicrophone(std::nullopt);
    prefs.setSpeaker(std::nullopt);
    EXPECT_EQ(values(), (Values{{"tarvolin.seenVersion", "0.3.3"}}));
}

TEST_F(PreferencesTest, ProcessingAndSensitivityNotifyOnce)
{
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);
    // Echo and gain are left out and so stay as they were. The comparison below proves it, because
    // no key for them appears.
    prefs.setProcessing({.noise = DenoiseMode::Off});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(values(), (Values{{"tarvolin.denoise", "off"}}));   // the mode is always written

    // Two settings change in one call with one signal, and the noise mode set before is kept
    // because it is left out here.
    prefs.setProcessing({.echo = false, .gain = false});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(prefs.denoise(), DenoiseMode::Off);
    EXPECT_EQ(stored("echo"), "off");
    EXPECT_EQ(stored("gain"), "off");

    prefs.setSensitivity({.automatic = false, .db = -30});
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(stored("sensitivityAuto"), "off");
    EXPECT_EQ(stored("sensitivity"), "-30.0");
    // Back to automatic, which is the default, so its key goes. The threshold is left out and must
    // stay at -30, which the reload below reads back from the store.
    prefs.setSensitivity({.automatic = true});
    EXPECT_EQ(stored("sensitivityAuto"), std::nullopt);
    EXPECT_EQ(reload().sensitivity(), -30.0);
}

TEST_F(PreferencesTest, VoiceButtonsWriteOnlyAChangeAndNeverNotify)
{
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);
    // Both buttons are already off, so nothing is written.
    prefs.setVoiceButtons(false, false);
    EXPECT_TRUE(values().isEmpty());
    prefs.setVoiceButtons(true, false);
    EXPECT_EQ(values(), (Values{{"tarvolin.micOn", "on"}}));
    // Both buttons change in one call: the microphone returns to its default and loses its key,
    // while deafened gains one.
    prefs.setVoiceButtons(false, true);
    EXPECT_EQ(values(), (Values{{"tarvolin.deafened", "on"}}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(reload().deafened());
}

// The second number is the character code of a small "k", and the label is kept apart from it,
// which the next test uses to vary the label alone.
const Hotkey kCtrlK{0x7000E, 107, true, false, false, false, "K"};
// The second number needs more than 32 bits. Cut to 32 it would be 0x807, and the comparisons with
// a reloaded kF8 would fail.
const Hotkey kF8{0x70041, 0x100000807LL, false, false, false, false, "F8"};

TEST_F(PreferencesTest, AHotkeyMovesFromTheActionThatHadIt)
{
    // Starts with a talk key in the old form, so the test can also show when that key goes away.
    Preferences &prefs = load({{"tarvolin.talkKey", "118"}});
    EXPECT_EQ(prefs.setVoiceKey(VoiceKey::Mute, kCtrlK), std::nullopt);
    EXPECT_EQ(prefs.setVoiceKey(VoiceKey::Deafen, kF8), std::nullopt);
    EXPECT_EQ(stored("key.mute"), kCtrlK.encode());

    // Attached after the first two bindings so that the counts below start from zero.
    QSignalSpy changed(&prefs, &Preferences::changed);
    Hotkey relabelled = kCtrlK;
    relabelled.label = "k";   // the label takes no part in the binding
    // The result names the action that lost the key. Talk had a key of its own, but that is simply
    // replaced and not reported.
    EXPECT_EQ(prefs.setVoiceKey(VoiceKey::Talk, relabelled), VoiceKey::Mute);
    EXPECT_EQ(changed.count(), 1);
    // Deafen was bound before Talk, yet Talk comes first, so the order does not follow the order
    // of binding.
    EXPECT_EQ(prefs.voiceKeys().keys(), (QList<VoiceKey>{VoiceKey::Talk, VoiceKey::Deafen}));
    EXPECT_EQ(values(), (Values{{"tarvolin.key.talk", relabelled.encode()},
                                {"tarvolin.key.deafen", kF8.encode()}}));   // talkKey gone too

    // The last argument turns the signal off, so the count stays at 1 although the binding is
    // removed and the store is written.
    EXPECT_EQ(prefs.setVoiceKey(VoiceKey::Talk, std::nullopt, false), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(prefs.talkKey(), std::nullopt);
    // The old talkKey must be gone by now. Were it still stored, the next load would find no
    // key.talk, fall back to it and bring the removed binding back as 118.
    EXPECT_EQ(values(), (Values{{"tarvolin.key.deafen", kF8.encode()}}));
    EXPECT_EQ(reload().voiceKeys().keys(), QList<VoiceKey>{VoiceKey::Deafen});
}

TEST_F(PreferencesTest, PushToTalkBindsItsKeyFirstAndNotifiesOnce)
{
    // F8 starts out on the mode action, so binding it to talk has to take it away from there.
    Preferences &prefs = load({{"tarvolin.key.mode", kF8.encode()}});
    QSignalSpy changed(&prefs, &Preferences::changed);
    // One call takes F8 from mode, gives it to talk and turns push to talk on. These are three
    // changes in the store but one signal.
    prefs.setPushToTalk(true, kF8);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(prefs.pushToTalk());
    EXPECT_EQ(values(), (Values{{"tarvolin.key.talk", kF8.encode()}, {"tarvolin.ptt", "on"}}));
    // Turning push to talk off deletes only its own flag. The talk key stays bound for the next
    // time.
    prefs.setPushToTalk(false);
    EXPECT_EQ(values(), (Values{{"tarvolin.key.talk", kF8.encode()}}));
    EXPECT_EQ(reload().talkKey(), kF8);
}

TEST_F(PreferencesTest, SoundGroupsStoreTheReversedOnes)
{
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);
    prefs.setSounds(SoundGroup::Voice, true);   // already on: nothing happens
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(values().isEmpty());

    prefs.setSounds(SoundGroup::TalkKey, true);
    prefs.setSounds(SoundGroup::Messages, false);
    // Both groups now differ from their defaults: the talk key group was off and is on, the
    // messages group was on and is off.
    EXPECT_EQ(stored("sounds"), "talkKey,messages");
    EXPECT_TRUE(prefs.soundsOn(SoundGroup::TalkKey));
    EXPECT_FALSE(prefs.soundsOn(SoundGroup::Messages));
    prefs.setSounds(SoundGroup::TalkKey, false);
    EXPECT_EQ(stored("sounds"), "messages");
    prefs.setSounds(SoundGroup::Messages, true);
    // Once both groups are back at their defaults the list is empty, and its key is removed.
    EXPECT_EQ(stored("sounds"), std::nullopt);
    // Four calls changed something. The first one, on a group that was already on, is not counted.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(PreferencesTest, VolumesAndMutedSoundsDropTheKeyWhenEmpty)
{
    Preferences &prefs = load();
    prefs.setVolume("3", 0.5);
    prefs.setVolume("stream:4", 1.5);
    // Compares the exact text: compact JSON without spaces, with entries in the order they were
    // set.
    EXPECT_EQ(stored("volumes"), R"({"3":0.5,"stream:4":1.5})");
    prefs.setVolume("3", 0.99);   // near enough to 1: the entry goes
    EXPECT_EQ(prefs.volumeOf("3"), 1.0);
    prefs.setVolume("stream:4", 1.0);
    EXPECT_EQ(stored("volumes"), std::nullopt);

    prefs.setSoundsMuted("3", true);
    prefs.setSoundsMuted("5", true);
    // Muting a sound again neither doubles nor moves it. This differs from setHidesMuted, where a
    // repeat moves the entry to the end.
    prefs.setSoundsMuted("3", true);
    EXPECT_EQ(stored("soundsMuted"), "3,5");
    prefs.setSoundsMuted("3", false);
    prefs.setSoundsMuted("5", false);
    EXPECT_EQ(stored("soundsMuted"), std::nullopt);
}

TEST_F(PreferencesTest, GameChoicesAndHiddenGamesAreJson)
{
    Preferences &prefs = load();
    prefs.setGameHidden("Zork", true);
    // The quotes in the name check that writing escapes them and that loading gives the same name
    // back.
    prefs.setGameHidden("Chess \"960\"", true);
    prefs.setGameHidden("Zork", true);
    EXPECT_EQ(stored("hiddenGames"), R"(["Zork","Chess \"960\""])");
    prefs.setGameChoice("game.exe", "12");
    EXPECT_EQ(stored("gameChoices"), R"({"game.exe":"12"})");
    EXPECT_EQ(reload().hiddenGames(), (QStringList{"Zork", "Chess \"960\""}));
    // Each call works on a freshly loaded object, so the second removal has to read the list the
    // first one left behind. Both must reach the store before the key can disappear.
    reload().setGameHidden("Zork", false);
    reload().setGameHidden("Chess \"960\"", false);
    EXPECT_EQ(stored("hiddenGames"), std::nullopt);
    EXPECT_EQ(reload().gameChoices().value("game.exe"), "12");
}

TEST_F(PreferencesTest, RecentListsPutTheNewestFirstOnce)
{
    Preferences &prefs = load();
    // Leaves the list full, from 16 at the front down to 1 at the end.
    for (int i = 1; i <= 16; ++i)
        prefs.usedEmoji("7", QString::number(i));
    prefs.usedEmoji("7", "13");   // fourth: moves first, not doubled
    // 13 moves to the front, the three that were ahead of it shift back, and 12 down to 1 stay in
    // place: 4 + 12 = 16 entries, so the move drops nothing.
    QStringList expected{"13", "16", "15", "14"};
    for (int i = 12; i >= 1; --i)
        expected.append(QString::number(i));
    EXPECT_EQ(prefs.recentEmoji("7"), expected);
    prefs.usedEmoji("7", "17");   // the 17th distinct emoji drops the oldest
    EXPECT_EQ(prefs.recentEmoji("7").size(), 16);
    EXPECT_EQ(prefs.recentEmoji("7").first(), "17");
    EXPECT_FALSE(prefs.recentEmoji("7").contains("1"));

    // Only three reactions are kept. After "d" the list is d, c, b and "a" has dropped out; the
    // second "b" then moves to the front, giving b, d, c.
    for (const char *emoji : {"a", "b", "c", "d", "b"})
        prefs.reacted("7", emoji);
    EXPECT_EQ(prefs.recentReactions("7"), (QStringList{"b", "d", "c"}));
    // Sounds keep four entries, so the fifth one pushes out "1".
    for (const char *sound : {"1", "2", "3", "4", "5"})
        prefs.playedSound("7", sound);
    EXPECT_EQ(prefs.recentSounds("7"), (QStringList{"5", "4", "3", "2"}));

    EXPECT_TRUE(prefs.recentEmoji("8").isEmpty());   // every account keeps its own lists
    EXPECT_EQ(reload().recentReactions("7"), (QStringList{"b", "d", "c"}));
}

TEST_F(PreferencesTest, AnEmptyAccountObjectDeletesItsKey)
{
    Preferences &prefs = load();
    prefs.setFavorites("7", {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    // Nine were given and only the first eight are kept. The ninth is cut without an error.
    EXPECT_EQ(prefs.favorites("7").size(), 8);
    prefs.setHidesMuted("7", "g1", true);
    prefs.setHidesMuted("7", "g2", true);
    prefs.setHidesMuted("7", "g1", true);   // moves to the end
    EXPECT_EQ(stored("of.7"),
              R"({"favorites":["1","2","3","4","5","6","7","8"],"hideMuted":["g2","g1"]})");
    EXPECT_TRUE(prefs.hidesMuted("7", "g1"));

    prefs.setFavorites("7", {});
    // An empty list removes its member from the object, while the other member stays untouched.
    EXPECT_EQ(stored("of.7"), R"({"hideMuted":["g2","g1"]})");
    prefs.setHidesMuted("7", "g1", false);
    prefs.setHidesMuted("7", "g2", false);
    // With the last member gone the object is empty, so the whole key is deleted instead of
    // storing "{}".
    EXPECT_EQ(stored("of.7"), std::nullopt);
}

TEST_F(PreferencesTest, UnknownAccountMembersSurviveAWrite)
{
    Preferences &prefs = load({{"tarvolin.of.7", R"({"later":{"x":[1,2]},"emoji":["a"]})"}});
    prefs.usedEmoji("7", "b");
    // The member "later" is not one the tests set through any method, yet it must come back with
    // its contents and its place in the object unchanged.
    EXPECT_EQ(stored("of.7"), R"({"later":{"x":[1,2]},"emoji":["b","a"]})");
}

TEST_F(PreferencesTest, GifCustomerIsMadeOnceWithoutNotifying)
{
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);
    const QString customer = prefs.gifCustomer("7");
    EXPECT_EQ(customer.size(), 32);
    // The length is checked on its own as well, because "$" in the pattern would also match before
    // a trailing line break.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(customer).hasMatch());
    EXPECT_EQ(changed.count(), 0);
    // The first call creates the id and stores it; later calls, and calls after a reload, must
    // return the same one. Another account gets its own.
    EXPECT_EQ(prefs.gifCustomer("7"), customer);
    EXPECT_NE(prefs.gifCustomer("8"), customer);
    EXPECT_EQ(reload().gifCustomer("7"), customer);
}

TEST_F(PreferencesTest, SavedMessagesStopAtOneHundred)
{
    Preferences &prefs = load();
    // One second early, so the comparison below still holds if the saved time is a little coarser
    // than the clock.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    EXPECT_TRUE(prefs.toggleSaved("7", "c1", "m1"));
    EXPECT_TRUE(prefs.isSaved("7", "m1"));
    EXPECT_GE(prefs.saved("7").first().at, before);
    EXPECT_TRUE(prefs.toggleSaved("7", "c1", "m1"));   // saved: removed
    EXPECT_FALSE(prefs.isSaved("7", "m1"));
    // The removed message was the only content of the account, so the whole key goes as well.
    EXPECT_EQ(stored("of.7"), std::nullopt);

    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(prefs.toggleSaved("7", "c", QString::number(i)));
    const auto full = stored("of.7");
    // A full list refuses a new message with false and leaves the stored text as it was, instead
    // of dropping the oldest one.
    EXPECT_FALSE(prefs.toggleSaved("7", "c", "new"));
    EXPECT_EQ(stored("of.7"), full);
    EXPECT_EQ(prefs.saved("7").first().m, "99");   // newest first

    // Removing still works on a full list. True means that the toggle took effect, not that the
    // message is now saved.
    EXPECT_TRUE(prefs.toggleSaved("7", "c", "50"));
    EXPECT_EQ(prefs.saved("7").size(), 99);
    // 100 entries less "50" makes 99, and taking out "99", the newest, leaves 98 with "98" at the
    // front.
    prefs.unsave("7", "99");
    const QList<Saved> saved = reload().saved("7");
    ASSERT_EQ(saved.size(), 98);
    EXPECT_EQ(saved.first().m, "98");
    EXPECT_EQ(saved.first().c, "c");
}

TEST_F(PreferencesTest, DraftsKeepTheirOrderAndDoNotNotify)
{
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);
    // Each text must parse to a JSON object. "not json" and "[1]" do not, so drafts 4 and 20 are
    // left out while the others are stored.
    prefs.setDrafts("7", {{"30", R"({"t":"newest","s":2,"e":2})"},
                          {"4", "not json"},
                          {"10", R"({"t":"older","r":"5"})"},
                          {"20", "[1]"}});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(stored("of.7"),
              R"({"drafts":{"30":{"t":"newest","s":2,"e":2},"10":{"t":"older","r":"5"}}})");

    const auto drafts = reload().drafts("7");
    ASSERT_EQ(drafts.size(), 2);
    // 30 before 10 is the order given and not a sorted one, so a container that sorts its keys
    // would fail here.
    EXPECT_EQ(drafts[0].first, "30");
    EXPECT_EQ(drafts[0].second["s"].integer(), 2);
    EXPECT_EQ(drafts[1].first, "10");
    reload().setDrafts("7", {});
    EXPECT_EQ(stored("of.7"), std::nullopt);
}

TEST_F(PreferencesTest, OwnBackgroundIsWrittenThenChosen)
{
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);
    // The length is given explicitly: one byte for \x89, three for PNG, a space and seven letters
    // make 12. The first byte is no valid UTF-8 start, so treating the picture as text would
    // damage it.
    const QByteArray picture("\x89PNG picture", 12);
    runTask(prefs.setOwnBackground(picture));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(prefs.ownBackground(), picture);
    // The store holds only this word as the choice. The picture itself lies in a file in the
    // folder.
    EXPECT_EQ(stored("chatBackground"), "own");

    Preferences &next = reload();
    EXPECT_EQ(next.chatBackground(), "own");
    EXPECT_EQ(next.ownBackground(), picture);

    // The picture is stored under this fixed name. The ASSERT also proves that a file was really
    // there to remove.
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath("chat-background")));
    Preferences &lost = reload();   // the file is gone: no backdrop for this run
    EXPECT_EQ(lost.chatBackground(), "");
    EXPECT_EQ(lost.ownBackground(), std::nullopt);
    // The missing file changes only what is loaded. The stored choice is left alone.
    EXPECT_EQ(stored("chatBackground"), "own");
}

TEST_F(PreferencesTest, AFailedPictureWriteChangesNothing)
{
    Preferences &prefs = load({{"tarvolin.chatBackground", "waves"}});
    // A directory with the picture's name stands in its way, so the file cannot be written there.
    ASSERT_TRUE(QDir().mkpath(QDir(folder()).filePath("chat-background")));
    QSignalSpy changed(&prefs, &Preferences::changed);
    // The error has to travel out of the task to the caller, unlike failures of the store, which
    // are ignored.
    EXPECT_THROW(runTask(prefs.setOwnBackground("bytes")), std::runtime_error);
    EXPECT_EQ(changed.count(), 0);
    // The picture is written first and chosen only afterwards, so a failed write leaves the former
    // background in memory and in the store, with no signal.
    EXPECT_EQ(prefs.chatBackground(), "waves");
    EXPECT_EQ(prefs.ownBackground(), std::nullopt);
    EXPECT_EQ(stored("chatBackground"), "waves");
}

// Every device-wide setting, changed from its default: it notifies once (unless it never
// notifies), is stored under its own key, tells nobody when set to the same value again, and
// holds after a restart. Names and defaults come from the one table the preferences use.
struct RoundTripCase
{
    const char *name;
    // A QString and not a plain pointer because the voice key's name is put together from a prefix
    // and the action.
    QString key;
    std::function<void(Preferences &)> change;   // to a value other than the default
    // Must be false for the defaults, or the row would prove nothing; the test checks that before
    // making the change.
    std::function<bool(const Preferences &)> isChanged;
    bool notifies = true;
};

RoundTripCase flagTrip(const char *name, FlagSetting flag, void (Preferences::*set)(bool),
                       bool (Preferences::*get)() const)
{
    // Captures by value, since these functions are called long after flagTrip has returned and its
    // parameters are gone.
    return {name, flag.name, [=](Preferences &p) { (p.*set)(!flag.byDefault); },
            [=](const Preferences &p) { return (p.*get)() != flag.byDefault; }};
}

RoundTripCase numberTrip(const char *name, NumberSetting number,
                         std::function<void(Preferences &, double)> set,
                         std::function<double(const Preferences &)> get, double value)
{
    // The comparison is exact, so the value must survive the rounded stored form: 1.2 is stored as
    // "1.20" and reads back the same, whereas 1.126 would come back as 1.13. It must also differ
    // from the default.
    return {name, number.name, [=](Preferences &p) { set(p, value); },
            [=](const Preferences &p) { return get(p) == value; }};
}

using P = Preferences;

const RoundTripCase kRoundTrips[] = {
    flagTrip("alerts", setting::alerts, &P::setAlerts, &P::alerts),
    flagTrip("askRating", setting::askRating, &P::setAskRating, &P::askRating),
    flagTrip("offerPopup", setting::offerPopup, &P::setOfferPopup, &P::offerPopup),
    flagTrip("dense", setting::dense, &P::setDense, &P::dense),
    flagTrip("reduceMotion", setting::reduceMotion, &P::setReduceMotion, &P::reduceMotion),
    flagTrip("chatBlur", setting::chatBlur, &P::setChatBlur, &P::chatBlur),
    flagTrip("keysEverywhere", setting::keysEverywhere, &P::setKeysEverywhere,
             &P::keysEverywhere),
    flagTrip("hearSounds", setting::hearSounds, &P::setHearSounds, &P::hearSounds),
    numberTrip("textScale", setting::textScale, setTextScale, textScale, 1.2),
    numberTrip("chatDim", setting::chatDim, setChatDim, chatDim, 0.7),
    numberTrip("soundsVolume", setting::soundsVolume, setSoundsVolume, soundsVolume, 0.3),
    numberTrip("sensitivity", setting::sensitivity, setSensitivity, sensitivity, -30.0),
    {"locale", setting::locale.name, [](P &p) { p.setLocale(QLocale(QLocale::Russian)); },
     [](const P &p) { return p.locale() && p.locale()->language() == QLocale::Russian; }},
    {"theme", setting::theme.name, [](P &p) { p.setTheme(ThemeMode::Dark); },
     [](const P &p) { return p.theme() == ThemeMode::Dark; }},
    {"tint", setting::tint.name, [](P &p) { p.setLook("coral"); },
     [](const P &p) { return p.tint() == "coral"; }},
    {"chatBackground", setting::chatBackground.name, [](P &p) { p.setChatBackground("waves"); },
     [](const P &p) { return p.chatBackground() == "waves"; }},
    {"seenVersion", setting::seenVersion.name, [](P &p) { p.setSeenVersion("1.0.0"); },
     [](const P &p) { return p.seenVersion() == "1.0.0"; }, false},
    {"microphone", setting::microphone.name, [](P &p) { p.setMicrophone("mic-2"); },
     [](const P &p) { return p.microphone() == "mic-2"; }},
    {"speaker", setting::speaker.name, [](P &p) { p.setSpeaker("out-1"); },
     [](const P &p) { return p.speaker() == "out-1"; }},
    {"denoise", setting::denoise.name, [](P &p) { p.setProcessing({.noise = DenoiseMode::Off}); },
     [](const P &p) { return p.denoise() == DenoiseMode::Off; }},
    {"echo", setting::echo.name, [](P &p) { p.setProcessing({.echo = false}); },
     [](const P &p) { return !p.echo(); }},
    {"gain", setting::gain.name, [](P &p) { p.setProcessing({.gain = false}); },
     [](const P &p) { return !p.gain(); }},
    {"sensitivityAuto", setting::sensitivityAuto.name,
     [](P &p) { p.setSensitivity({.automatic = false}); },
     [](const P &p) { return !p.sensitivityAuto(); }},
    {"pushToTalk", setting::pushToTalk.name, [](P &p) { p.setPushToTalk(true); },
     [](const P &p) { return p.pushToTalk(); }},
    {"micOn", setting::micOn.name, [](P &p) { p.setVoiceButtons(true, false); },
     [](const P &p) { return p.micOn(); }, false},
    {"deafened", setting::deafened.name, [](P &p) { p.setVoiceButtons(false, true); },
     [](const P &p) { return p.deafened(); }, false},
    {"voiceKey", setting::voiceKeyPrefix.name + QString("mute"),
     [](P &p) { p.setVoiceKey(VoiceKey::Mute, kCtrlK); },
     [](const P &p) { return p.voiceKeys().value(VoiceKey::Mute) == kCtrlK; }},
    {"sounds", setting::sounds.name, [](P &p) { p.setSounds(SoundGroup::TalkKey, true); },
     [](const P &p) { return p.soundsOn(SoundGroup::TalkKey); }},
    {"soundsMuted", setting::soundsMuted.name, [](P &p) { p.setSoundsMuted("3", true); },
     [](const P &p) { return p.soundsMuted() == QStringList{"3"}; }},
    {"hiddenGames", setting::hiddenGames.name, [](P &p) { p.setGameHidden("Zork", true); },
     [](const P &p) { return p.hiddenGames() == QStringList{"Zork"}; }},
    {"gameChoices", setting::gameChoices.name, [](P &p) { p.setGameChoice("a.exe", "12"); },
     [](const P &p) { return p.gameChoices().value("a.exe") == "12"; }},
    {"volumes", setting::volumes.name, [](P &p) { p.setVolume("3", 0.5); },
     [](const P &p) { return p.volumeOf("3") == 0.5; }},
};

class PreferencesRoundTrip : public PreferencesTest,
                             public testing::WithParamInterface<RoundTripCase> {};

TEST_P(PreferencesRoundTrip, KeepsAChangeAcrossARestart)
{
    const RoundTripCase &row = GetParam();
    Preferences &prefs = load();
    EXPECT_FALSE(row.isChanged(prefs));
    QSignalSpy changed(&prefs, &Preferences::changed);
    row.change(prefs);
    EXPECT_TRUE(row.isChanged(prefs));
    EXPECT_EQ(changed.count(), row.notifies ? 1 : 0);
    // Checks only that the key exists. The exact texts are covered by the tests above.
    EXPECT_NE(stored(row.key), std::nullopt);
    row.change(prefs);   // the same value again is no news
    EXPECT_EQ(changed.count(), row.notifies ? 1 : 0);
    // After this reload prefs no longer exists, so it has to stay the last step that needs a
    // loaded object.
    EXPECT_TRUE(row.isChanged(reload()));
}

INSTANTIATE_TEST_SUITE_P(Preferences, PreferencesRoundTrip, testing::ValuesIn(kRoundTrips),
                         CaseName());

TEST_F(PreferencesTest, AccountWritesThatChangeNothingDoNotNotify)
{
    Preferences &prefs = load();
    QSignalSpy changed(&prefs, &Preferences::changed);
    prefs.setFavorites("7", {"1", "2"});
    prefs.setFavorites("7", {"1", "2"});
    prefs.usedEmoji("7", "a");
    prefs.usedEmoji("7", "a");   // already the newest
    prefs.setHidesMuted("7", "g1", false);   // never hidden
    // One signal for the first setFavorites and one for the first usedEmoji. The two repeats and
    // the unhiding of a group that was never hidden add none.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(stored("of.7"), R"({"favorites":["1","2"],"emoji":["a"]})");
}

// A store whose operations finish later, the first ones last, and that fails where told.
class SlowStore : public MemorySecureStore
{
public:
    QCoro::Task<QHash<QString, QString>> readAll() override
    {
        // Thrown inside the coroutine, so the error reaches whoever awaits the read.
        if (failRead)
            throw SecureStoreError("no keyring");
        co_return co_await MemorySecureStore::readAll();
    }
    // The arguments are taken by value because the coroutine pauses before using them, and
    // references could be dead by then.
    QCoro::Task<> write(QString key, QString value) override
    {
        co_await wait();
        // Counted before the failure check, so a failed write counts too and a test can wait for
        // it.
        ++done;
        if (key == failKey)
            throw SecureStoreError("locked");
        co_await MemorySecureStore::write(key, value);
    }
    QCoro::Task<> remove(QString key) override
    {
        co_await wait();
        ++done;
        co_await MemorySecureStore::remove(key);
    }

    bool failRead = false;
    QString failKey;
    int done = 0;

private:
    QCoro::Task<> wait()
    {
        // Delays shrink with each call: 40, 30, 20, 10, then 0 ms, with max() keeping later ones
        // from going negative. Operations started together would therefore finish in reverse.
        const int ms = std::max(0, 40 - 10 * m_calls++);
        co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    }
    // Shared by writes and removals, so their delays form one sequence.
    int m_calls = 0;
};

TEST_F(PreferencesTest, WritesReachTheStoreInTheOrderMade)
{
    auto store = std::make_shared<SlowStore>();
    Preferences prefs(store, folder());
    // Five operations follow, with delays of 40, 30, 20, 10 and 0 ms. Run side by side, "dunes"
    // would land first and "waves" last, and the microphone would be removed before it was
    // written. The right end state appears only if each waits for the one before.
    prefs.setChatBackground("waves");
    prefs.setChatBackground("stars");
    prefs.setMicrophone("mic-1");
    prefs.setMicrophone(std::nullopt);
    prefs.setChatBackground("dunes");
    EXPECT_EQ(prefs.chatBackground(), "dunes");   // memory does not wait
    // The setters return before the store is done, so the test has to wait for all five operations
    // before it looks.
    ASSERT_TRUE(waitUntil([&] { return store->done == 5; }));
    EXPECT_EQ(store->values(), (Values{{"tarvolin.chatBackground", "dunes"}}));
}

TEST_F(PreferencesTest, StoreFailuresAreIgnored)
{
    auto store = std::make_shared<SlowStore>();
    store->failRead = true;
    // The store sees full keys, so the prefix is needed here, unlike in stored().
    store->failKey = "tarvolin.dense";
    Preferences prefs(store, folder());
    QSignalSpy changed(&prefs, &Preferences::changed);
    runTask(prefs.load());   // completes with every default
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(prefs.theme(), ThemeMode::System);

    prefs.setDense(true);
    prefs.setAlerts(false);   // goes on after the failed write
    EXPECT_TRUE(prefs.dense());
    // Two operations, the failed one included. Were the failure to stop the queue, the second
    // would never arrive and the wait would fail.
    ASSERT_TRUE(waitUntil([&] { return store->done == 2; }));
    // A failed write does not undo the setting: it holds in memory for this run, although the
    // store has no key for it.
    EXPECT_TRUE(prefs.dense());
    EXPECT_EQ(store->values(), (Values{{"tarvolin.alerts", "off"}}));
}

} // namespace

} // namespace tarvolin
