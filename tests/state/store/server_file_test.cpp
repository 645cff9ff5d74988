// The server file: acceptance, the bounded and strict import, the preview's reads, the suggested
// file name and the pretty JSON of an export.

#include "state/store/server_file.h"

#include "support/named_cases.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

struct ReadableCase
{
    const char *name;
    const char *json;
    bool readable;
};

// The format is matched with its exact case. The version must be written as an integer of at most
// 1: 0 and -3 pass, 2 doesn't, and 1.0 fails although its value is 1. The huge one is the largest
// unsigned 64-bit number; if it wrapped to a signed -1 it would pass just as -3 does.
const ReadableCase kReadable[] = {
    {"version_one", R"({"format":"tarvolin-server-template","version":1})", true},
    {"version_zero", R"({"format":"tarvolin-server-template","version":0})", true},
    {"negative_version", R"({"format":"tarvolin-server-template","version":-3})", true},
    {"version_two", R"({"format":"tarvolin-server-template","version":2})", false},
    {"version_with_fraction", R"({"format":"tarvolin-server-template","version":1.0})", false},
    {"version_as_text", R"({"format":"tarvolin-server-template","version":"1"})", false},
    {"huge_version", R"({"format":"tarvolin-server-template","version":18446744073709551615})", false},
    {"no_version", R"({"format":"tarvolin-server-template"})", false},
    {"format_in_other_case", R"({"format":"Tarvolin-Server-Template","version":1})", false},
    {"no_format", R"({"version":1})", false},
};

} // namespace

class ServerFileReadable : public testing::TestWithParam<ReadableCase> {};

TEST_P(ServerFileReadable, NeedsTheFormatAndAnIntegerVersionBelowTwo)
{
    // The same text goes in by both ways, as a parsed value and as raw text, so the preview and
    // the import can't come to disagree on what is readable.
    EXPECT_EQ(TemplatePreview(JsonValue::parse(GetParam().json)).readable(), GetParam().readable);
    EXPECT_EQ(serverFileFrom(GetParam().json).has_value(), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(ServerFile, ServerFileReadable, testing::ValuesIn(kReadable), CaseName());

namespace {

// A readable file padded with spaces to exactly `size` bytes.
QByteArray fileOf(qsizetype size)
{
    QByteArray bytes = R"({"format":"tarvolin-server-template","version":1,"name":"Den"})";
    // JSON allows spaces after the value, so the padding changes the length and nothing else. The
    // size must not be below the length of the text above: a negative count appends nothing, and
    // the result would be longer than asked for.
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

struct ImportCase
{
    const char *name;
    // Bytes rather than a string literal, as some cases are built at run time and one is not valid
    // UTF-8.
    QByteArray bytes;
    bool accepted;
};

// The cap itself is still accepted and one byte more is not, though both files hold the same JSON.
// In the broken text 0xC3 opens a two-byte character that 0x28 can't continue; format and version
// are right, so the encoding alone must refuse it. A readable object inside a list doesn't count,
// as the top level has to be the object.
const ImportCase kImports[] = {
    {"exactly_the_cap", fileOf(kServerFileCap), true},
    {"one_byte_more", fileOf(kServerFileCap + 1), false},
    {"far_beyond", fileOf(3 * kServerFileCap), false},
    {"broken_utf8", QByteArray(R"({"format":"tarvolin-server-template","version":1,"name":")") + "\xC3\x28" + "\"}", false},
    {"not_json", "{\"format\":", false},
    {"top_level_list", R"([{"format":"tarvolin-server-template","version":1}])", false},
    {"empty", "", false},
};

} // namespace

class ServerFileImport : public testing::TestWithParam<ImportCase> {};

TEST_P(ServerFileImport, ReadsBoundedAndStrictly)
{
    // QBuffer takes a pointer to a byte array it may change, and the parameter is const, so the
    // test works on its own copy. The copy has to outlive the buffer.
    QByteArray bytes = GetParam().bytes;
    QBuffer file(&bytes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<TemplatePreview> read = readServerFile(file);
    EXPECT_EQ(read.has_value(), GetParam().accepted);
    EXPECT_LE(file.pos(), kServerFileCap + 1);   // never read beyond what tells a long file
    if (read) {
        // The refused cases have no preview to ask; the accepted one comes from fileOf(), which
        // names the server Den.
        EXPECT_EQ(read->name(), QStringLiteral("Den"));
    }
}

INSTANTIATE_TEST_SUITE_P(ServerFile, ServerFileImport, testing::ValuesIn(kImports), CaseName());

TEST(TemplatePreviewReads, CountsChannelsOneLevelDeep)
{
    const TemplatePreview preview(JsonValue::parse(R"({
        "name":"Den","roles":[{"key":"a","name":"Mods"},{"key":"a","name":"Second"},{"key":"b"}],
        "channels":[
            {"kind":"category","name":"Talk","channels":[{"kind":"text","name":"one"},{"kind":"voice","name":"two"},
                {"kind":"category","name":"inner","channels":[{"kind":"text","name":"deep"}]}]},
            {"kind":"text","name":"top"}]})"));
    // All entries are kept, even the second one with key "a".
    EXPECT_EQ(preview.roles().size(), 3);
    // The five are Talk, one, two, inner and top. A category inside a category is counted, but
    // "deep" within it is not.
    EXPECT_EQ(preview.channelCount(), 5);
    QStringList names;
    for (const JsonValue &channel : preview.allChannels())
        names << textIn(channel, "name");
    // A category comes right before its own channels, and the next top-level channel follows after
    // them.
    EXPECT_EQ(names, (QStringList{"Talk", "one", "two", "inner", "top"}));
    // For a repeated key the first entry's name is used. A role without a name, and a key that no
    // role has, both read as the key itself.
    EXPECT_EQ(preview.roleName("a"), QStringLiteral("Mods"));
    EXPECT_EQ(preview.roleName("b"), QStringLiteral("b"));
    EXPECT_EQ(preview.roleName("zz"), QStringLiteral("zz"));
}

TEST(TemplatePreviewReads, OddTypesReadAsDefaults)
{
    const TemplatePreview bare(JsonValue::parse(R"({"format":"tarvolin-server-template","version":1})"));
    EXPECT_TRUE(bare.roles().isEmpty());
    EXPECT_EQ(bare.channelCount(), 0);
    EXPECT_EQ(bare.icon(), QStringLiteral("server"));
    // A number as the name reads as empty text and an object in place of the role list as no
    // roles. Of the channels only the object counts; 3 and "x" are passed over.
    const TemplatePreview odd(JsonValue::parse(R"({"name":5,"roles":{"a":1},"channels":[3,"x",{"name":"ok"}]})"));
    EXPECT_EQ(odd.name(), QString());
    EXPECT_TRUE(odd.roles().isEmpty());
    EXPECT_EQ(odd.channelCount(), 1);
}

namespace {

struct FileNameCase
{
    const char *name;
    const char *serverName;
    const char *fileName;
};

// Letters become lower case, and those outside the Latin alphabet stay. Each run of other
// characters turns into a single hyphen, so " — ★ /../ " between 4 and Finals leaves just one, and
// hyphens at either end are dropped: "../../etc/passwd" gives "etc-passwd". When nothing is left,
// the name is "server".
const FileNameCase kFileNames[] = {
    {"words", "My Server!", "my-server.tarvolin.json"},
    {"cyrillic", "Наш Сервер", "наш-сервер.tarvolin.json"},
    {"punctuation_only", "!!! ???", "server.tarvolin.json"},
    {"empty", "", "server.tarvolin.json"},
    {"spaces", "    ", "server.tarvolin.json"},
    {"mixed_run_and_digits", "Team 4 — ★ /../ Finals", "team-4-finals.tarvolin.json"},
    {"path_characters", "../../etc/passwd", "etc-passwd.tarvolin.json"},
    {"hyphens_at_the_ends", "-a-", "a.tarvolin.json"},
};

} // namespace

class ServerFileNames : public testing::TestWithParam<FileNameCase> {};

TEST_P(ServerFileNames, KeepOnlyLettersDigitsAndHyphens)
{
    // Both texts hold UTF-8 beyond ASCII, so they are converted explicitly.
    EXPECT_EQ(serverFileName(QString::fromUtf8(GetParam().serverName)), QString::fromUtf8(GetParam().fileName));
}

INSTANTIATE_TEST_SUITE_P(ServerFile, ServerFileNames, testing::ValuesIn(kFileNames), CaseName());

TEST(ServerFilePretty, IndentsByTwoKeepingTheOrder)
{
    const JsonValue value = JsonValue::parse(R"({"z":1,"a":[true,null,{"k":"v\"q"}],"e":{},"l":[]})");
    // The keys stay in the order z, a, e, l and are not sorted. Empty objects and lists stay on
    // one line, the quote inside a text is escaped again, and no line break follows the last
    // brace.
    EXPECT_EQ(prettyJson(value), QByteArray("{\n"
                                            "  \"z\": 1,\n"
                                            "  \"a\": [\n"
                                            "    true,\n"
                                            "    null,\n"
                                            "    {\n"
                                            "      \"k\": \"v\\\"q\"\n"
                                            "    }\n"
                                            "  ],\n"
                                            "  \"e\": {},\n"
                                            "  \"l\": []\n"
                                            "}"));
}

} // namespace tarvolin
