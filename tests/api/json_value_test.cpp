#include "api/json_value.h"

#include "api/json_fields.h"

#include <QList>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tarvolin {

namespace {

TEST(JsonValue, ReadsKindsStrictly)
{
    const JsonValue doc = JsonValue::parse(R"({"i":5,"r":5.0,"e":1e3,"t":"é","b":true,"n":null,"l":[1,2],"o":{"k":"v"}})");
    EXPECT_EQ(doc["i"].integer(), 5);
    EXPECT_THROW(doc["r"].integer(), FormatError);
    EXPECT_EQ(doc["r"].truncated(), 5);
    EXPECT_DOUBLE_EQ(doc["e"].real(), 1000.0);
    EXPECT_EQ(doc["t"].text(), QStringLiteral("é"));
    EXPECT_TRUE(doc["b"].flag());
    EXPECT_TRUE(doc["n"].isNull());
    EXPECT_TRUE(doc["missing"].isAbsent());
    EXPECT_EQ(doc["n"].textOr(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_THROW(doc["i"].textOr(QStringLiteral("x")), FormatError);
    EXPECT_EQ(doc["l"].size(), 2u);
    EXPECT_EQ(doc["o"]["k"].text(), QStringLiteral("v"));
    EXPECT_TRUE(doc["n"].items().empty());
}

TEST(JsonValue, NamesThePathOfAFailure)
{
    const JsonValue doc = JsonValue::parse(R"({"members":[{"user":{"id":"1"}},{"user":{"id":2}}]})");
    std::string path;
    try {
        for (const JsonValue &member : doc["members"].items())
            member["user"]["id"].text();
    } catch (const FormatError &error) {
        path = error.path();
    }
    EXPECT_EQ(path, "members[1].user.id");
}

TEST(JsonValue, NamesTheKeyThatIsMissing)
{
    const JsonValue doc = JsonValue::parse(R"({"members":[{"user":{}}]})");
    std::string path;
    try {
        for (const JsonValue &member : doc["members"].items())
            member["user"]["id"].text();
    } catch (const FormatError &error) {
        path = error.path();
    }
    EXPECT_EQ(path, "members[0].user.id");
}

TEST(JsonValue, RejectsBadInput)
{
    for (const char *bad : {"", "{", "{\"a\":}", "\xff\xfe", "{\"a\":\"\xc3\x28\"}", "[1,]"})
        EXPECT_THROW(JsonValue::parse(bad), FormatError) << bad;
    // An empty answer's bytes may have no storage at all (the sanitizers watch the copy).
    EXPECT_THROW(JsonValue::parse(QByteArray()), FormatError);
    EXPECT_THROW(JsonValue::parse(QByteArrayView()), FormatError);
}

// Documents past a megabyte are parsed from buffers of their own; they read and fail as small
// ones do, whatever lies beyond their last byte.
TEST(JsonValue, ReadsAndRejectsLargeDocuments)
{
    std::string body = R"({"texts":[)";
    std::size_t count = 1;
    for (; body.size() < (std::size_t(3) << 20); ++count)
        body += R"("some text",)";
    body += R"("last"],"tail":)";
    struct Case
    {
        const char *tail;
        bool valid;
    };
    for (const Case &c : {Case{"7}", true}, Case{"7", false}, Case{"7}]", false},
                          Case{"\"\xc3\x28\"}", false}}) {
        // Followed by bytes that would read as more JSON were they part of it: read from a copy,
        // and in place from an array with room past its end.
        const std::string json = body + c.tail + "]}";
        const QByteArrayView view(json.data(), qsizetype(json.size() - 2));
        QByteArray roomy = QByteArray::fromStdString(json);
        roomy.reserve(roomy.size() + 100);
        roomy.chop(2);
        for (const auto &parse : {std::function([&] { return JsonValue::parse(view); }),
                                  std::function([&] { return JsonValue::parse(roomy); })}) {
            if (!c.valid) {
                EXPECT_THROW(parse(), FormatError) << c.tail;
                continue;
            }
            const JsonValue doc = parse();
            EXPECT_EQ(doc["tail"].integer(), 7);
            EXPECT_EQ(doc["texts"].size(), count);
            EXPECT_EQ(doc["texts"].items().begin()->text(), QStringLiteral("some text"));
        }
    }
}

// A large document's buffers are readied for what a typical one writes; documents that write far
// more per byte of text (empty texts, short keys, deep lists, small numbers) still read whole.
TEST(JsonValue, ReadsLargeDocumentsDenserThanUsual)
{
    struct Case
    {
        const char *item;
        const char *last;
    };
    for (const Case &c : {Case{R"("")", R"("end")"}, Case{R"({"k":""})", R"({"k":"end"})"},
                          Case{"[[[[[[[[0]]]]]]]]", R"(["end"])"}, Case{"0", R"("end")"}}) {
        std::string json = "[";
        std::size_t count = 1;
        for (; json.size() < (std::size_t(3) << 20); ++count)
            (json += c.item) += ',';
        (json += c.last) += ']';
        const JsonValue list = JsonValue::parse(QByteArrayView(json.data(), qsizetype(json.size())));
        EXPECT_EQ(list.size(), count) << c.item;
        JsonValue last;
        for (const JsonValue &item : list.items())
            last = item;
        while (last.isList())
            last = *last.items().begin();
        EXPECT_EQ((last.isObject() ? last["k"] : last).text(), QStringLiteral("end")) << c.item;
    }
}

// An array with room past its end is read in place; what lies there is not read as JSON.
TEST(JsonValue, ReadsArraysInPlace)
{
    QByteArray bytes = R"({"a":[1,2]}])";
    bytes.reserve(200);
    bytes.chop(1);
    ASSERT_GE(bytes.capacity() - bytes.size(), 64);
    EXPECT_EQ(JsonValue::parse(bytes)["a"].size(), 2u);
    // Raw data tells no room: read from a copy.
    static const char raw[] = R"({"a":[1,2,3]}]})";
    EXPECT_EQ(JsonValue::parse(QByteArray::fromRawData(raw, 13))["a"].size(), 3u);
    bytes.chop(1);
    EXPECT_THROW(JsonValue::parse(bytes), FormatError);
}

TEST(JsonValue, ValuesOutliveTheirParents)
{
    JsonValue kept;
    {
        const JsonValue doc = JsonValue::parse(R"({"a":{"b":"text"}})");
        kept = doc["a"]["b"];
    }
    EXPECT_EQ(kept.text(), QStringLiteral("text"));
    EXPECT_EQ(kept.path(), "a.b");
}

// A required read under keys that are all missing still names every one of them.
TEST(JsonValue, NamesAChainOfMissingKeys)
{
    const JsonValue doc = JsonValue::parse(R"({"a":[{"b":1}]})");
    const auto pathOf = [](const JsonValue &value) {
        try {
            value.text();
        } catch (const FormatError &error) {
            return error.path();
        }
        return std::string("read");
    };
    EXPECT_EQ(pathOf(doc["x"]["y"]["z"]), "x.y.z");
    EXPECT_EQ(pathOf(doc["a"].items().begin()->operator[]("c")["d"]), "a[0].c.d");
    EXPECT_EQ(pathOf(doc["a"].items().begin()->operator[]("b")), "a[0].b");
    EXPECT_EQ(pathOf(doc["a"].items().begin()->operator[]("b")["e"]), "a[0].b.e");
    EXPECT_EQ(pathOf(JsonValue()["k"]), "");
}

// Values handed out during a walk are valid only during it; their copies keep the document.
TEST(JsonValue, CopiesOfWalkedValuesOutliveTheWalk)
{
    QList<JsonValue> kept;
    {
        const JsonValue doc = JsonValue::parse(R"({"list":["a",{"k":"b"}],"o":{"x":"c"}})");
        for (const JsonValue &item : doc["list"].items())
            kept.append(item);
        doc["o"].forEachField([&](std::string_view, const JsonValue &value) { kept.append(value); });
        const JsonValue o = doc["o"];
        const JsonFields<"x", "y"> fields(o);
        kept.append(fields.get<"x">());
        kept.append(fields.get<"y">());
    }
    ASSERT_EQ(kept.size(), 5);
    EXPECT_EQ(kept[0].text(), QStringLiteral("a"));
    EXPECT_EQ(kept[1]["k"].text(), QStringLiteral("b"));
    EXPECT_EQ(kept[1].path(), "list[1]");
    EXPECT_EQ(kept[2].text(), QStringLiteral("c"));
    EXPECT_EQ(kept[3].text(), QStringLiteral("c"));
    EXPECT_EQ(kept[3].path(), "o.x");
    EXPECT_TRUE(kept[4].isAbsent());
    EXPECT_EQ(kept[4].path(), "o.y");
}

// Written back as compact text: escapes, numbers of each kind, nesting, empty containers.
TEST(JsonValue, WritesCompactText)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {R"( { "a" : [ 1 , -2 , 2.5 , 1e300 , 18446744073709551615 ] } )",
         R"({"a":[1,-2,2.5,1e+300,18446744073709551615]})"},
        {R"({"t":"q\"\\\n\u0001é","e":{},"l":[],"n":null,"b":[true,false]})",
         R"({"t":"q\"\\\n\u0001é","e":{},"l":[],"n":null,"b":[true,false]})"},
        {R"("x")", R"("x")"},
        {"0", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JsonValue::parse(c.in).toJsonText(), QByteArray(c.out)) << c.in;
    EXPECT_EQ(JsonValue::parse(R"({"a":{"b":[1,{"c":2}]}})")["a"]["b"].toJsonText(), "[1,{\"c\":2}]");
}

// The reader of an object's fields: keys in any order, first of repeated keys, missing keys.
TEST(JsonFields, FindsEachKeyInOnePass)
{
    const struct
    {
        const char *json;
        const char *a;   // "" for absent
        const char *b;
        const char *c;
    } cases[] = {
        {R"({"a":"1","b":"2","c":"3"})", "1", "2", "3"},
        {R"({"c":"3","b":"2","a":"1"})", "1", "2", "3"},
        {R"({"b":"2","x":"9","a":"1"})", "1", "2", ""},
        {R"({"a":"1","a":"7","c":"3"})", "1", "", "3"},
        {R"({})", "", "", ""},
        {R"([1])", "", "", ""},
    };
    const auto read = [](const JsonValue &value) {
        return value.isAbsent() ? std::string() : std::string(value.textView());
    };
    for (const auto &c : cases) {
        const JsonValue doc = JsonValue::parse(c.json);
        const JsonFields<"a", "b", "c"> f(doc);
        EXPECT_EQ(read(f.get<"a">()), c.a) << c.json;
        EXPECT_EQ(read(f.get<"b">()), c.b) << c.json;
        EXPECT_EQ(read(f.get<"c">()), c.c) << c.json;
    }
    const JsonValue doc = JsonValue::parse(R"({"o":{"k":1},"t":"x"})");
    const JsonValue o = doc["o"];
    const JsonFields<"k", "missing"> f(o);
    EXPECT_EQ(f.get<"k">().integer(), 1);
    EXPECT_EQ(f.get<"k">().path(), "o.k");
    EXPECT_EQ(f.get<"missing">().path(), "o.missing");
    EXPECT_EQ(f.get<"missing">()["deeper"].path(), "o.missing.deeper");
    const JsonValue t = doc["t"];
    const JsonFields<"k"> onText(t);
    EXPECT_EQ(onText.get<"k">().path(), "t.k");
}

// Keys are told apart by their bytes whatever their length: keys of one length, prefixes of each
// other, the empty key, and keys past 31 bytes, which share one group.
TEST(JsonFields, TellsKeysOfEveryLengthApart)
{
    const struct
    {
        const char *json;
        const char *expected;   // the values of id, ids, idx, "", the two long keys; - for absent
    } cases[] = {
        {R"({"id":"1","ids":"2","idx":"3","":"4","a_key_that_is_longer_than_32_bytes":"5",)"
         R"("a_key_that_is_longer_than_32_bytez":"6"})",
         "1 2 3 4 5 6"},
        {R"({"a_key_that_is_longer_than_32_bytez":"6","":"4","idx":"3","ids":"2","id":"1"})",
         "1 2 3 4 - 6"},
        {R"({"i":"x","idy":"x","a_key_that_is_longer_than_32_byte":"x","ID":"x"})", "- - - - - -"},
        {R"({"ids":"2","ids":"7","a_key_that_is_longer_than_32_bytes_and_more":"x"})", "- 2 - - - -"},
    };
    const auto read = [](const JsonValue &value) {
        return value.isAbsent() ? std::string("-") : std::string(value.textView());
    };
    for (const auto &c : cases) {
        const JsonValue doc = JsonValue::parse(c.json);
        const JsonFields<"id", "ids", "idx", "", "a_key_that_is_longer_than_32_bytes",
                         "a_key_that_is_longer_than_32_bytez"> f(doc);
        const std::string got = read(f.get<"id">()) + ' ' + read(f.get<"ids">()) + ' '
                                + read(f.get<"idx">()) + ' ' + read(f.get<"">()) + ' '
                                + read(f.get<"a_key_that_is_longer_than_32_bytes">()) + ' '
                                + read(f.get<"a_key_that_is_longer_than_32_bytez">());
        EXPECT_EQ(got, c.expected) << c.json;
    }
}

// Cut into parts, a list's elements come out once each, in order, in parts of nearly one size.
TEST(JsonValue, SplitsListsIntoConsecutiveParts)
{
    struct Case
    {
        const char *json;
        std::size_t parts;
        std::vector<std::vector<std::int64_t>> expected;
    };
    const Case cases[] = {
        {"[1,2,3,4,5]", 3, {{1}, {2, 3}, {4, 5}}},
        {"[1,2,3,4,5]", 1, {{1, 2, 3, 4, 5}}},
        {"[1,[2,9],{\"k\":[3]},4]", 2, {{1, 2}, {3, 4}}},   // nested values are skipped whole
        {"[1,2]", 5, {{1}, {2}}},
        {"[]", 4, {}},
    };
    const auto first = [](const JsonValue &item) -> std::int64_t {
        if (item.isList())
            return item.items().begin()->integer();
        if (item.isObject())
            return item["k"].items().begin()->integer();
        return item.integer();
    };
    for (const Case &c : cases) {
        const JsonValue list = JsonValue::parse(c.json);
        std::vector<std::vector<std::int64_t>> got;
        for (const JsonValue::ListRange &part : list.items().split(c.parts)) {
            std::vector<std::int64_t> &values = got.emplace_back();
            for (const JsonValue &item : part)
                values.push_back(first(item));
            EXPECT_EQ(part.size(), values.size()) << c.json;
        }
        EXPECT_EQ(got, c.expected) << c.json << " in " << c.parts;
    }
    EXPECT_TRUE(JsonValue::parse("{}")["none"].items().split(3).empty());
}

// The tape counts a list's elements only up to 0xFFFFFF; a longer list is still read whole.
// The document takes some 400 MB for a moment, on a thread of its own so that the parser's
// grown buffers go with it.
TEST(JsonValue, ReadsListsBeyondTheTapesCount)
{
    constexpr std::size_t kCount = 0xFFFFFF + 2;
    std::size_t size = 0;
    std::size_t rangeSize = 0;
    std::size_t walked = 0;
    std::int64_t last = -1;
    std::thread([&] {
        std::string json;
        json.reserve(kCount * 2 + 8);
        json += '[';
        for (std::size_t i = 0; i + 1 < kCount; ++i)
            json += "0,";
        json += "7]";
        const JsonValue list = JsonValue::parse(QByteArrayView(json.data(), qsizetype(json.size())));
        json = std::string();
        size = list.size();
        const auto items = list.items();
        rangeSize = items.size();
        for (const JsonValue &item : items) {
            ++walked;
            last = item.integer();
        }
    }).join();
    EXPECT_EQ(size, kCount);
    EXPECT_EQ(rangeSize, kCount);
    EXPECT_EQ(walked, kCount);
    EXPECT_EQ(last, 7);
}

} // namespace

} // namespace tarvolin
