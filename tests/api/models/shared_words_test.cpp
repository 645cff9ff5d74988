/*
 * Checks that texts read from JSON share one copy per distinct value while a SharedWords object is
 * alive, and that separate reads make their own copies otherwise. Constructing the object makes it
 * the current one, so the readers find it without being handed it, and leaving its scope puts the
 * previous one back. The tests therefore open the scope before reading and compare buffer
 * addresses as well as contents. The refusal table then runs the shared readers on bad values and
 * checks the key they report.
 */
#include "api/models/shared_words.h"

#include "api/models/channel.h"
#include "api/models/model_reading.h"

#include "bad_json.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// The first two channels have equal names under different ids, so a shared name must come from the
// sharing scope and not from reading one channel twice.
const char kChannels[] = R"([{"id":"1","name":"general","kind":"text","position":0},
                             {"id":"2","name":"general","kind":"text","position":1},
                             {"id":"3","name":"voice","kind":"voice","position":2}])";

QList<Channel> channelsOf(const JsonValue &list)
{
    QList<Channel> channels;
    for (const JsonValue &item : list.items())
        channels.append(Channel::fromJson(item));
    return channels;
}

TEST(SharedWords, EqualWordsShareOneCopyOnlyWhileAReadSharesThem)
{
    const JsonValue list = JsonValue::parse(kChannels);
    // Declared outside the inner scope so that the names are examined after the SharedWords object
    // is gone: sharing must not tie their lifetime to it.
    QList<Channel> shared;
    {
        model::SharedWords words;
        shared = channelsOf(list);
    }
    EXPECT_EQ(shared[0].name, u"general");
    // Equal text alone would also hold for two copies; the same buffer address proves there is
    // only one.
    EXPECT_EQ(shared[0].name.constData(), shared[1].name.constData());
    EXPECT_EQ(shared[2].name, u"voice");

    // Out of the scope again: every read makes its own copy.
    EXPECT_EQ(model::SharedWords::current(), nullptr);
    const QList<Channel> apart = channelsOf(list);
    EXPECT_EQ(apart[0].name, apart[1].name);
    // Both strings are still alive here, so two separate buffers cannot have the same address by
    // chance.
    EXPECT_NE(apart[0].name.constData(), apart[1].name.constData());
}

// Equal lists of words share one set; lists that only look alike when run together do not.
TEST(SharedWords, EqualWordListsShareOneSet)
{
    // Run together, a and c both give "pinspeak", and d and e both give "pin", a null character
    // and "speak". Joining a with a null character would also give e, so a plain separator is not
    // enough to tell the lists apart.
    const JsonValue value = JsonValue::parse(
        R"({"a":["pin","speak"],"b":["pin","speak"],"c":["pinspeak"],"d":["pin\u0000","speak"],)"
        R"("e":["pin\u0000speak"],"f":[]})");
    model::SharedWords words;
    const QSet<QString> a = model::textSet(value["a"]);
    const QSet<QString> b = model::textSet(value["b"]);
    EXPECT_EQ(a, (QSet<QString>{QStringLiteral("pin"), QStringLiteral("speak")}));
    // cbegin() does not detach the set, so equal addresses of the first elements mean common
    // storage.
    EXPECT_EQ(&*a.cbegin(), &*b.cbegin());   // one set, shared
    EXPECT_EQ(model::textSet(value["c"]), QSet<QString>{QStringLiteral("pinspeak")});
    EXPECT_EQ(model::textSet(value["d"]).size(), 2);
    EXPECT_EQ(model::textSet(value["e"]).size(), 1);
    EXPECT_TRUE(model::textSet(value["f"]).isEmpty());
    EXPECT_TRUE(model::textSet(value["absent"]).isEmpty());
}

// Scopes behave as a stack: the inner object hides the outer one, and its destruction must bring
// back the outer one instead of clearing the current pointer.
TEST(SharedWords, NestedScopesRestoreTheOuterOne)
{
    model::SharedWords outer;
    {
        model::SharedWords inner;
        EXPECT_EQ(model::SharedWords::current(), &inner);
    }
    EXPECT_EQ(model::SharedWords::current(), &outer);
}

// A shared read refuses what a plain text read refuses, and names the same key.
void readWord(const JsonValue &value)
{
    model::SharedWords words;
    (void)model::word(value["name"]);
}

void readOptWord(const JsonValue &value)
{
    model::SharedWords words;
    (void)model::optWord(value["name"]);
}

void readWordSet(const JsonValue &value)
{
    model::SharedWords words;
    (void)model::textSet(value["name"]);
}

// A row holds the case name, the reader, the JSON and the key path expected in the refusal.
// Positions count from zero, so the 5 in ["a",5] is reported as name[1].
const RefusedRead kRefused[] = {
    {"missing", readWord, R"({})", "name"},
    {"null", readWord, R"({"name":null})", "name"},
    {"number", readWord, R"({"name":5})", "name"},
    {"optional_number", readOptWord, R"({"name":5})", "name"},
    {"optional_list", readOptWord, R"({"name":["a"]})", "name"},
    {"set_of_numbers", readWordSet, R"({"name":["a",5]})", "name[1]"},
    {"set_of_text", readWordSet, R"({"name":"a"})", "name"},
};

class SharedWordsRefused : public testing::TestWithParam<RefusedRead> {};

TEST_P(SharedWordsRefused, NamesTheKey)
{
    expectRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SharedWords, SharedWordsRefused, testing::ValuesIn(kRefused), CaseName());

// Null and an absent key both read as no word, whereas a value of another type is refused, as the
// optional rows above show.
TEST(SharedWords, OptionalWordOfNothingIsNone)
{
    const JsonValue value = JsonValue::parse(R"({"none":null,"name":"x"})");
    model::SharedWords words;
    EXPECT_FALSE(model::optWord(value["none"]));
    EXPECT_FALSE(model::optWord(value["absent"]));
    EXPECT_EQ(model::optWord(value["name"]), u"x");
}

} // namespace

} // namespace tarvolin
